#pragma once
// The new configuration dialog: asks for a name, creates the configuration's
// folder and opens it (Project_Name, Project_Dir, ParGen_File).
#include "User_Messages.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class TLbButton;

class TFNew_Project : public QDialog
{
    Q_OBJECT
public:
    explicit TFNew_Project(QWidget* parent = nullptr);

    // Copies the captions and hints from Texts.
    void Set_Lang();

    // Tells the user why a name is refused (error icon, one OK button).
    // Tests hand in a recorder so that a refusal never waits for a person.
    User_Messages* Messages;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* Label1;
    QLineEdit* E_New_Proj;
    TLbButton* Btn_OK;
    TLbButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Btn_OKClick();

    std::unique_ptr<User_Messages> Own_Messages;
};
