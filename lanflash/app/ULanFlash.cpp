/*
 * Shows a flashing job as a title, one line per operation, a progress bar and a status line.
 * Show_Job comes first, because it creates the lines that Show_Running and Show_Outcome then
 * address by operation index. The status line is shared by Show_Error, Show_End and the notice for
 * an empty job, so a later call replaces the earlier text.
 */
#include "ULanFlash.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

void Set_Colour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Outcome texts are longer than the waiting lines they replace: the window
// widens to keep them whole (a window never shrinks under the user).
// The size is taken once the layouts have taken in the new text.
void Fit_Window(QWidget* window)
{
    // The zero timer fires once control is back in the event loop. With the window as its context,
    // the call is dropped if the window is destroyed first. A 480x200 window whose hint is 600x150
    // becomes 600x200.
    QTimer::singleShot(0, window, [window] {
        const QSize wanted = window->sizeHint().expandedTo(window->size());
        if (wanted != window->size())
            window->resize(wanted);
    });
}

} // namespace

TFLanFlash::TFLanFlash(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("LanFlash"));
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    L_Title = new QLabel(this);
    QFont f = L_Title->font();
    f.setBold(true);
    L_Title->setFont(f);
    layout->addWidget(L_Title);
    auto* ops = new QWidget(this);
    // Show_Job finds this container by its object name, so the two strings must stay equal. It
    // holds the place between title and bar for lines added later.
    ops->setObjectName(QStringLiteral("P_Operations"));
    ops->setLayout(new QVBoxLayout);
    ops->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ops);
    GPB = new QProgressBar(this);
    GPB->setRange(0, 1000);
    GPB->setValue(0);
    layout->addWidget(GPB);
    L_Status = new QLabel(this);
    layout->addWidget(L_Status);
}

void TFLanFlash::Show_Job(const QString& title, const QStringList& operation_labels)
{
    L_Title->setText(title);
    labels_ = operation_labels;
    QWidget* ops = findChild<QWidget*>(QStringLiteral("P_Operations"));
    for (const QString& label : operation_labels) {
        auto* line = new QLabel(label + QStringLiteral(": waiting"), ops);
        ops->layout()->addWidget(line);
        L_Operations << line;
    }
    if (operation_labels.isEmpty())
        L_Status->setText(QStringLiteral("The job holds no operation."));
}

void TFLanFlash::Show_Running(int operation)
{
    if (operation < L_Operations.size()) {
        L_Operations[operation]->setText(labels_[operation] + QStringLiteral(": running"));
        Set_Colour(L_Operations[operation], QColor(0, 0, 160));
    }
    GPB->setValue(0);
}

// The bar counts in thousandths: 512 of 2048 bytes gives 250. The product is formed in 64 bits
// before narrowing, and a total of zero shows an empty bar instead of dividing by zero.
void TFLanFlash::Show_Progress(qint64 done, qint64 total)
{
    GPB->setValue(total > 0 ? int(done * 1000 / total) : 0);
}

void TFLanFlash::Show_Outcome(int operation, bool ok, const QString& message)
{
    // An index without a line is ignored, which also covers a call made before Show_Job.
    if (operation >= L_Operations.size())
        return;
    L_Operations[operation]->setText(
        labels_[operation] + (ok ? QStringLiteral(": OK, ") : QStringLiteral(": FAILED, ")) + message);
    Set_Colour(L_Operations[operation], ok ? QColor(0, 128, 0) : QColor(200, 0, 0));
    Fit_Window(this);
}

void TFLanFlash::Show_Error(const QString& message)
{
    L_Status->setText(message);
    Set_Colour(L_Status, QColor(200, 0, 0));
    Fit_Window(this);
}

void TFLanFlash::Show_End(bool ok)
{
    L_Status->setText(ok ? QStringLiteral("Update done.") : QStringLiteral("Update failed."));
    Set_Colour(L_Status, ok ? QColor(0, 128, 0) : QColor(200, 0, 0));
}
