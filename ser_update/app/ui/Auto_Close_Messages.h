#pragma once
// Message boxes that close themselves where nobody can see them: on Qt's
// offscreen platform (tests, scripts without a display) a box is shown and
// closed at once, as if its default button had been pressed; elsewhere it
// waits for the user like any message box.
#include "User_Messages.h"

class Auto_Close_Messages : public User_Messages
{
public:
    explicit Auto_Close_Messages(QWidget* parent, QString title = QString()) : Boxes(parent, std::move(title))
    {}

    void Error(const QString& text) override;
    void Warning(const QString& text) override;
    bool Ask_Yes_No(const QString& text, bool default_yes) override;

private:
    Message_Box_Messages Boxes;
};
