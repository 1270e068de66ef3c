#pragma once
// How the communication settings dialog talks to the user in boxes: an
// error box with one OK button and a Yes/No question. The program uses
// message boxes; tests hand in a fake that records and answers.
#include <QString>

class QWidget;

class Par_Gen_Ask_User
{
public:
    virtual ~Par_Gen_Ask_User() = default;
    virtual void Show_Error(QWidget* parent, const QString& text) = 0;
    // True for Yes.
    virtual bool Ask_Yes_No(QWidget* parent, const QString& text) = 0;
};

class Par_Gen_Message_Boxes : public Par_Gen_Ask_User
{
public:
    void Show_Error(QWidget* parent, const QString& text) override;
    bool Ask_Yes_No(QWidget* parent, const QString& text) override;
};
