#pragma once
// The new configuration dialog: asks for a name, creates the configuration's
// folder and opens it (Project_Name, Project_Dir, ParGen_File).
#include <QDialog>
#include <functional>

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

    // Shows an error message (error icon, one OK button). Tests replace it
    // so that a refusal never waits for a person.
    std::function<void(const QString& Text)> Show_Error;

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
};
