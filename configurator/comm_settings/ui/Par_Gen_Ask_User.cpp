/*
 * Shows message boxes titled like the parent's top-level window, or with an empty title when there
 * is no parent.
 */
#include "Par_Gen_Ask_User.h"

#include <QMessageBox>
#include <QWidget>

namespace {
QString Box_Title(QWidget* parent)
{
    return parent ? parent->window()->windowTitle() : QString();
}
} // namespace

void Par_Gen_Message_Boxes::Show_Error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, Box_Title(parent), text, QMessageBox::Ok);
}

// Enter takes the default, Yes; closing the box with Escape counts as No.
bool Par_Gen_Message_Boxes::Ask_Yes_No(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, Box_Title(parent), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
           == QMessageBox::Yes;
}
