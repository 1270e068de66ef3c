/*
 * Shows each message in a modal box and returns only once the user has closed it; the title is
 * worked out afresh for every box.
 */
#include "User_Messages.h"

#include <QMessageBox>
#include <QWidget>

Message_Box_Messages::Message_Box_Messages(QWidget* parent, QString title)
    : Parent(parent), Fixed_Title(std::move(title))
{}

QString Message_Box_Messages::Title() const
{
    if (!Fixed_Title.isEmpty() || !Parent)
        return Fixed_Title;
    // A parent nested inside a window still yields the title of its top-level window.
    return Parent->window()->windowTitle();
}

void Message_Box_Messages::Error(const QString& text)
{
    QMessageBox::critical(Parent, Title(), text, QMessageBox::Ok);
}

void Message_Box_Messages::Warning(const QString& text)
{
    QMessageBox::warning(Parent, Title(), text, QMessageBox::Ok);
}

bool Message_Box_Messages::Ask_Yes_No(const QString& text, bool default_yes)
{
    // Escape gives No, even when Yes is the default.
    return QMessageBox::question(Parent, Title(), text, QMessageBox::Yes | QMessageBox::No,
                                 default_yes ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}
