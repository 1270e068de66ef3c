#pragma once
// The software options dialog: the language chosen from the language
// files, internet access with the automatic version check (and a check
// at once), and the two table options.
#include "User_Messages.h"
#include "Window_Look.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class TFSoftOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TFSoftOptions(QWidget* parent = nullptr);

    void Set_Lang();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Update_CheckBox();
    bool Check_Version();
    static int Conv_Version(const QString& Ver_str);

    // Handlers, public so that the window's behaviour can be driven.
    void FormShow();
    void LangClick(int slot); // slot 1 to 6
    void Btn_NextClick(QPushButton* sender);
    void CB_En_ConClick();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString& link);
    void Btn_OKClick();

    // Set by the main window: brings every window's texts up to date after
    // a language change (this dialog's included). Without it, only this
    // dialog's own texts are renewed.
    std::function<void()> On_Language_Changed;
    // The main window's update timer, switched by a confirmed dialog.
    QTimer* Timer_Update = nullptr;
    // Asks the user (the language change); tests hand in a recorder.
    User_Messages* Messages;
    // The version check; by default the query to the maker's web host.
    std::function<bool()> Version_Check;
    // Opens a clicked link; tests replace it.
    std::function<void(const QString&)> Open;
    // The web host of the download page.
    QString Web_Host;

    QStringList SL_Languages;
    int Show_Page = 1;
    QString Language_In_Use;

    Title_Band* P_Title;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QTabWidget* PC_Options;
    QWidget* TS_Language;
    QWidget* TS_Con_Options;
    QWidget* TS_Soft_Settings;
    QLabel* L_Sel_Lang;
    std::array<QLabel*, 6> I_L{};
    std::array<QLabel*, 6> L_L{};
    TLbButton* Btn_Prev;
    TLbButton* Btn_Next;
    QLabel* L_Page_Lang;
    QCheckBox* CB_En_Con;
    QCheckBox* CB_Update;
    TLbButton* Btn_Check_Update;
    QLabel* LL_Check_Update;
    QCheckBox* CB_Soft_Set_Jump_Table;
    QCheckBox* CB_DoubleClick_Auto_Size;
    Bottom_Band* P_Bottom;
    TLbButton* Btn_OK;
    TLbButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build_Language_Page();
    void Build_Connection_Page();
    void Build_Settings_Page();
    void Build_Bottom_Band();
    void Show_Flag(int slot, const QString& language);

    std::unique_ptr<User_Messages> Own_Messages;
};
