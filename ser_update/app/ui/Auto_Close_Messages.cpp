/*
 * Passes messages on to the real message boxes, first arranging on the offscreen platform for the
 * box to be closed, so that a modal call cannot wait for a user who is not there.
 */
#include "Auto_Close_Messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace {

// Closes the box about to be shown once its own event loop runs.
void Close_Next_Box_If_Unseen()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    // Must be queued before the box opens, because the modal call blocks.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
}

} // namespace

void Auto_Close_Messages::Error(const QString& text)
{
    Close_Next_Box_If_Unseen();
    Boxes.Error(text);
}

void Auto_Close_Messages::Warning(const QString& text)
{
    Close_Next_Box_If_Unseen();
    Boxes.Warning(text);
}

bool Auto_Close_Messages::Ask_Yes_No(const QString& text, bool default_yes)
{
    Close_Next_Box_If_Unseen();
    return Boxes.Ask_Yes_No(text, default_yes);
}
