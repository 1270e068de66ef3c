#pragma once

#include <QString>

class QWidget;

// Telling and asking the user: errors, warnings and yes/no questions. Windows
// hold one of these; the program hands in message boxes, a test hands in a
// recorder (tests_support/Recording_Messages.h) that answers as it is told.
class User_Messages
{
public:
    virtual ~User_Messages() = default;

    virtual void Error(const QString& text) = 0;
    virtual void Warning(const QString& text) = 0;
    // True for Yes. default_yes chooses the button that Enter presses.
    virtual bool Ask_Yes_No(const QString& text, bool default_yes) = 0;
};

// Modal message boxes over a parent window: an error icon with one OK
// button, a warning icon with one OK button, a question with Yes and No.
// The title is the parent's window title unless one is given.
class Message_Box_Messages : public User_Messages
{
public:
    explicit Message_Box_Messages(QWidget* parent, QString title = QString());

    void Error(const QString& text) override;
    void Warning(const QString& text) override;
    bool Ask_Yes_No(const QString& text, bool default_yes) override;

private:
    QString Title() const;

    QWidget* Parent;
    QString Fixed_Title;
};
