/*
 * Builds a fixed-size dialog that asks for a name and turns it into a new configuration folder. A
 * click on OK, or Enter in the edit field, leads to Btn_OKClick, which creates the folder and then
 * either reports the refusal or makes the new folder the open configuration. Projects_Dir,
 * Project_Name, Project_Dir and Texts are application-wide state, so Texts and SW_Code must be
 * filled before the dialog is constructed.
 */
#include "UNew_Project.h"

#include "Configuration_Folders.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int Client_Width = 331;
constexpr int Client_Height = 162;
} // namespace

TFNew_Project::TFNew_Project(QWidget* parent) : QDialog(parent)
{
    // CustomizeWindowHint switches off the default decorations, so only the title and the close
    // button are requested.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Client_Width, Client_Height);
    Apply_Window_Look(this);

    auto* title = new Title_Band(this);
    title->setGeometry(0, 0, Client_Width, Title_Band_Height);
    L_SW_Code = title->L_SW_Code;
    L_SW_Desc = title->L_SW_Desc;

    Label1 = new QLabel(this);
    Label1->move(16, 70);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setGeometry(16, 94, 297, 21);

    auto* bottom = new Bottom_Band(this);
    bottom->setGeometry(0, Client_Height - Bottom_Band_Height, Client_Width, Bottom_Band_Height);
    Btn_OK = new TLbButton(bottom);
    Btn_OK->setGeometry(85, 6, 110, 28);
    Btn_OK->Set_Picture(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton);
    Btn_Cancel = new TLbButton(bottom);
    Btn_Cancel->setGeometry(203, 6, 110, 28);
    Btn_Cancel->Set_Picture(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);
    // Enter is routed by the edit field alone; a default button would
    // answer it a second time.
    for (TLbButton* button : {Btn_OK, Btn_Cancel})
        button->setAutoDefault(false);

    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(E_New_Proj, &QLineEdit::returnPressed, Btn_OK, &QPushButton::click);

    // Own_Messages keeps the default message box alive; Messages is a plain pointer that may be
    // redirected without giving up that ownership.
    Own_Messages = std::make_unique<Message_Box_Messages>(this);
    Messages = Own_Messages.get();

    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(Texts.value(100));
    L_SW_Desc->setText(Texts.value(101));
    L_SW_Desc->adjustSize();
    Label1->setText(Texts.value(102));
    Label1->adjustSize();
    Btn_OK->setText(Texts.value(103));
    Btn_Cancel->setText(Texts.value(104));
    E_New_Proj->setToolTip(Texts.value(108));
    Btn_OK->Set_Hint(Texts.value(109));
    Btn_Cancel->Set_Hint(Texts.value(110));
}

void TFNew_Project::showEvent(QShowEvent* event)
{
    // Runs on each show, so a dialog object that is used again doesn't offer the previous name.
    QDialog::showEvent(event);
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = E_New_Proj->text();
    const int refusal = Create_Configuration_Folder(Projects_Dir, name);
    // A refusal is also the index of its message in Texts. Returning before accept() keeps the
    // dialog open, with the typed name still there and the project state untouched.
    if (refusal != Configuration_Created) {
        Messages->Error(Texts.value(refusal));
        return;
    }
    Project_Name = name;
    Project_Dir = Projects_Dir + u'/' + name;
    // Must follow the assignment of Project_Dir, because ParGen_File has to point into the new
    // folder.
    Set_Files();
    accept();
}
