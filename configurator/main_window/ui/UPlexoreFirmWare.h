#pragma once
// The configurator's main window: the product, the open configuration and
// the three steps (configuration, communication settings, device update);
// it also holds the update timer of the version check and the link to a
// newer version.
#include "Start_Program.h"
#include "User_Messages.h"

#include <QDialog>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class Clickable_Label;
class TLbButton;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;
class TFParGen;
class TFBoot;
class Update_Link_Timer;

class TFPlexoreFirmWare : public QWidget
{
    Q_OBJECT
public:
    // Lays the window out and starts the Application state for a program
    // that lies in exe_dir (folders, settings file, language, remembered
    // configuration).
    explicit TFPlexoreFirmWare(const QString& exe_dir, QWidget* parent = nullptr);

    // The dialogs are created after the main window (they read the texts
    // that its start-up loads), so they are handed in afterwards.
    void Set_Dialogs(TFNew_Project* new_project, TFOpenConf* open_conf, TFAbout* about,
                     TFSoftOptions* soft_options, TFParGen* par_gen, TFBoot* boot);

    // The one click handler of the six buttons.
    void Btn_Click(QPushButton* button);
    void Create_New_Project();
    void Open_Project();
    // Step 3: the update step.
    void Update_Device();
    // Starts an updater and waits for it (see Start_Program.h) with a busy
    // cursor, keeping the windows painted but taking no input meanwhile; a
    // program that cannot be started is shown in an error box.
    Result<Program_End> Start_Program(const QString& NomeSW, const QStringList& arguments, int tipo);
    void Set_Lang();
    // After the text table was reloaded: every window that keeps texts.
    void Change_Language();
    // Writes "Plexor.xml"; a failure is shown in an error box.
    void Save_Setting();
    // The same, with a failure told on standard error (the program is
    // ending and no one may be there to close a box).
    void Save_Setting_Quietly();
    void L_CorvaneClick();
    // Texts 9/10 while no configuration is open, else 11 and Project_Name.
    void Set_Configuration_Labels();
    // Runs the update timer exactly while internet and update checks are allowed.
    void Enable_Update_Timer();
    // The version check of the update timer (the link LL_Update follows
    // its outcome) and a click on that link.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString& link);

    // Side effects that tests replace: telling the user, a modal dialog (its
    // result), opening a web page, the longest wait for a started program.
    User_Messages* Messages;
    std::function<int(QDialog* dialog)> Show_Modal;
    std::function<void(const QUrl& url)> Open_Url;
    int Start_Program_Wait_Ms = Start_Program_Wait_Limit_Ms;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* LL_Update;
    TLbButton* Btn_Info;
    TLbButton* Btn_Opz;
    TLbButton* Btn_Close;
    QLabel* L_Begin;
    QFrame* Shape2;
    QLabel* L_Name_Conf;
    QLabel* L_Name_Conf_L2;
    QLabel* L_Step[8]; // L_Step_1 .. L_Step_8
    TLbButton* Btn_New;
    TLbButton* Btn_Open;
    TLbButton* Btn_Prm_Gen;
    TLbButton* Btn_CreateBin;
    QFrame* Shape1;
    Clickable_Label* L_Corvane;
    QTimer* Timer_Update;
    // Runs the version check on each tick of Timer_Update.
    Update_Link_Timer* Update_Check;

    TFNew_Project* FNew_Project = nullptr;
    TFOpenConf* FOpenConf = nullptr;
    TFAbout* FAbout = nullptr;
    TFSoftOptions* FSoftOptions = nullptr;
    TFParGen* FParGen = nullptr;
    TFBoot* FBoot = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Lay_Out();
    void Place_L_Corvane();
    void Centre_On_Screen();
    void Fit_Step_Buttons();
    void Fit_Controls();
    void Place_Anchored_Controls();
    int Run_Modal(QDialog* dialog);

    std::unique_ptr<User_Messages> Own_Messages;
};
