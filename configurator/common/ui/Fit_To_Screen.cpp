/*
 * Computes where a window's whole frame should go and then resizes and moves the window to match.
 * Both public window functions add the decorations to the client size, let Fit_Frame_To_Area do
 * the arithmetic on frames, and take the decorations off again when applying the result. Without a
 * screen they leave the window as it is.
 */
#include "Fit_To_Screen.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

int Place_Within(int wanted, int length, int area_start, int area_length)
{
    // The last start at which the length still fits: in an area from 0 to 1000 a length of 300
    // gives 700, so a wanted 900 becomes 700.
    const int last = area_start + area_length - length;
    // Longer than the area: its start wins, and qBound must not get a lower bound above the upper
    // one.
    if (last < area_start)
        return area_start;
    return qBound(area_start, wanted, last);
}

// Frame size minus client size: what the decorations take.
QSize Decorations(const QWidget* window)
{
    QSize extra = window->frameGeometry().size() - window->geometry().size();
    if (extra.isEmpty() && !(window->windowFlags() & Qt::FramelessWindowHint))
        extra = QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    return extra.expandedTo(QSize(0, 0));
}

QRect Available_Area(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

void Apply_Frame(QWidget* window, const QRect& frame, const QSize& decorations)
{
    // resize() takes the client size, whereas move() places the frame.
    window->resize((frame.size() - decorations).expandedTo(window->minimumSize()));
    window->move(frame.topLeft());
}

} // namespace

QRect Fit_Frame_To_Area(const QRect& frame, const QRect& available, const QSize& minimum)
{
    // The minimum is applied last, so it wins over the area.
    const QSize size = frame.size().boundedTo(available.size()).expandedTo(minimum);
    return QRect(Place_Within(frame.x(), size.width(), available.x(), available.width()),
                 Place_Within(frame.y(), size.height(), available.y(), available.height()), size.width(),
                 size.height());
}

void Fit_To_Screen(QWidget* window)
{
    const QRect available = Available_Area(window);
    if (available.isEmpty())
        return;
    const QSize decorations = Decorations(window);
    const QRect frame(window->pos(), window->size() + decorations);
    Apply_Frame(window, Fit_Frame_To_Area(frame, available, window->minimumSize() + decorations),
                decorations);
}

void Centre_And_Fit_To_Screen(QWidget* window)
{
    const QRect available = Available_Area(window);
    if (available.isEmpty())
        return;
    const QSize decorations = Decorations(window);
    const QSize minimum = window->minimumSize() + decorations;
    // The size is limited before centring; centring the full size and shrinking afterwards would
    // leave the window off centre.
    QRect frame(QPoint(), (window->size() + decorations).boundedTo(available.size()).expandedTo(minimum));
    frame.moveCenter(available.center());
    Apply_Frame(window, Fit_Frame_To_Area(frame, available, minimum), decorations);
}
