// The main window: start-up in a portable folder, the steps and what they
// open or refuse, the configuration labels, the language change, and the
// settings file written when the window closes.
#include "Clickable_Label.h"
#include "Recording_Messages.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "UPlexoreFirmWare.h"
#include "USettings.h"
#include "USoftOptions.h"
#include "Window_Look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A main window started in its own empty portable folder, with its dialogs,
// and with message boxes, modal dialogs and web pages recorded instead of shown.
class Main_Window : public ::testing::Test
{
protected:
    // The window is not built here, because a test may first want to write the settings file that
    // the window reads at start-up.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Reset_Application_State();
    }

    // Settings written before the start, as a previous run would leave them.
    void Write_Previous_Settings(const QString& project_name, bool internet, bool update)
    {
        // Write_Settings_File() takes its values from these globals. The reset after it wipes
        // them, so whatever Start() finds can only have come from the file.
        Project_Name = project_name;
        Enable_Internet = internet;
        Enable_Update = update;
        ASSERT_TRUE(Write_Settings_File(folder.filePath(QStringLiteral("Plexor.xml"))));
        Reset_Application_State();
    }

    // Must run after any settings or configuration folders are prepared. The dialogs are children
    // of the window and are deleted with it, so the pointers to them are valid only until
    // window.reset(); after that Start() may be called again, which replaces them all.
    void Start()
    {
        window = std::make_unique<TFPlexoreFirmWare>(folder.path());
        new_project = new TFNew_Project(window.get());
        open_conf = new TFOpenConf(window.get());
        about = new TFAbout(window.get());
        soft_options = new TFSoftOptions(window.get());
        par_gen = new TFParGen(window.get());
        boot = new TFBoot(window.get());
        window->Set_Dialogs(new_project, open_conf, about, soft_options, par_gen, boot);
        window->Messages = &recorder;
        // Plays the user's part without showing anything: the dialog is noted, on_modal makes the
        // changes the user would make while it is open, and modal_result says how it was closed.
        // Both are read at the time of the call, so a test can alter them between two clicks.
        window->Show_Modal = [this](QDialog* dialog) {
            shown.append(dialog);
            if (on_modal)
                on_modal(dialog);
            return modal_result;
        };
        window->Open_Url = [this](const QUrl& url) { opened.append(url); };
    }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A file that is absent or cannot be opened gives an empty string, so a check for some text in
    // it simply fails.
    QString Settings_Text() const
    {
        QFile file(folder.filePath(QStringLiteral("Plexor.xml")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A configuration named in the settings counts as open after the start only if its folder
    // exists, so this must come before Start().
    void Make_Configuration_Folder(const QString& name)
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("PROJECTS/") + name));
    }

    // Declared before the window so that it is destroyed after it: the folder stays on disk for as
    // long as the window lives.
    QTemporaryDir folder;
    std::unique_ptr<TFPlexoreFirmWare> window;
    TFNew_Project* new_project = nullptr;
    TFOpenConf* open_conf = nullptr;
    TFAbout* about = nullptr;
    TFSoftOptions* soft_options = nullptr;
    TFParGen* par_gen = nullptr;
    TFBoot* boot = nullptr;

    Recording_Messages recorder;
    // A reference into the recorder, not a copy: clearing it empties the recorder itself.
    std::vector<Recording_Messages::Entry>& messages = recorder.Seen;
    QList<QDialog*> shown;
    QList<QUrl> opened;
    // A test that sets nothing acts as a user who cancels every dialog.
    int modal_result = QDialog::Rejected;
    // Empty unless a test sets it, which is why Show_Modal tests it first; calling an empty
    // std::function throws.
    std::function<void(QDialog*)> on_modal;
};

TEST_F(Main_Window, First_Start_In_An_Empty_Folder)
{
    Start();
    for (const char* sub : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(QDir(folder.filePath(QLatin1String(sub))).exists()) << sub;
    EXPECT_EQ(Exe_Dir, folder.path());
    EXPECT_EQ(Language, QStringLiteral("English"));
    EXPECT_FALSE(Configuration_Open());
    // With neither internet nor updates allowed the timer stands still, but its interval of 60000
    // ms, one minute, is already set.
    EXPECT_FALSE(window->Timer_Update->isActive());
    EXPECT_EQ(window->Timer_Update->interval(), 60000);
    EXPECT_TRUE(window->LL_Update->isHidden());

    EXPECT_EQ(window->windowTitle(), Main_Title_Text);
    EXPECT_EQ(window->L_SW_Code->text(), QStringLiteral("ZE48270"));
    EXPECT_EQ(window->L_SW_Desc->text(), SW_Desc_Text);
    EXPECT_EQ(window->L_Begin->text(), QStringLiteral("Begin"));
    EXPECT_EQ(window->L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
    EXPECT_EQ(window->L_Name_Conf_L2->text(),
              QStringLiteral("Use Step1 to open or create new configuration"));
    EXPECT_EQ(window->Btn_New->text(), QStringLiteral("New Configuration"));
    EXPECT_EQ(window->Btn_Open->text(), QStringLiteral("Open Configuration"));
    EXPECT_EQ(window->Btn_Prm_Gen->text(), QStringLiteral("Set Communication"));
    EXPECT_EQ(window->Btn_CreateBin->text(), QStringLiteral("Update Device UDP"));
    EXPECT_EQ(window->Btn_CreateBin->toolTip(),
              QStringLiteral("Update the actual Firmware and/or Configuration in the device"));
    EXPECT_EQ(window->Btn_Close->toolTip(), QStringLiteral("Close Configurator"));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(window->L_Step[i]->text(), QStringLiteral("Step %1").arg(i + 1));
        // All eight labels carry their text, but only steps 1 to 3 are in use, so i = 3 to 7 must
        // be hidden. isHidden() is asked because the window itself was never shown, and
        // isVisible() would be false for every label.
        EXPECT_EQ(window->L_Step[i]->isHidden(), i >= 3) << "step " << i + 1;
    }
}

TEST_F(Main_Window, Controls_Sit_Where_The_Layout_Puts_Them)
{
    Start();
    EXPECT_EQ(window->size(), QSize(694, 352));
    struct Placed
    {
        const char* name;
        QWidget* control;
        QRect geometry;
    };
    // The numbers hang together: Btn_Open starts at 80 + 170 + 8 = 258 and ends at 428, the same
    // right edge as Shape2 at 80 + 348. The step rows are 44 apart, a button height of 36 and a
    // gap of 8.
    const Placed controls[] = {
        {"LL_Update", window->LL_Update, QRect(208, 19, 294, 17)},
        {"Btn_Info", window->Btn_Info, QRect(516, 8, 50, 50)},
        {"Btn_Opz", window->Btn_Opz, QRect(574, 8, 50, 50)},
        {"Btn_Close", window->Btn_Close, QRect(632, 8, 50, 50)},
        {"Shape2", window->Shape2, QRect(80, 70, 348, 36)},
        {"Btn_New", window->Btn_New, QRect(80, 112, 170, 36)},
        {"Btn_Open", window->Btn_Open, QRect(258, 112, 170, 36)},
        {"Btn_Prm_Gen", window->Btn_Prm_Gen, QRect(80, 156, 170, 36)},
        {"Btn_CreateBin", window->Btn_CreateBin, QRect(80, 200, 170, 36)},
        {"Shape1", window->Shape1, QRect(10, 251, 674, 1)},
    };
    for (const Placed& p : controls)
        EXPECT_EQ(p.control->geometry(), p.geometry) << p.name;
    // For the text labels only the position is fixed, as the size of a text depends on the font.
    EXPECT_EQ(window->L_Name_Conf->pos(), QPoint(87, 75));
    EXPECT_EQ(window->L_Name_Conf_L2->pos(), QPoint(87, 88));
    EXPECT_EQ(window->L_Step[2]->pos(), QPoint(16, 216));
    // The web address is wholly visible inside the client area.
    EXPECT_TRUE(window->rect().contains(window->L_Corvane->geometry())) << "L_Corvane outside the window";
    EXPECT_GT(window->L_Corvane->y(), window->Shape1->y());
}

TEST_F(Main_Window, Update_Timer_Runs_Only_With_Internet_And_Updates_Allowed)
{
    const struct
    {
        // All four combinations of the two settings; the timer may run only in the last one, where
        // both are on.
        bool internet, update, active;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        Write_Previous_Settings(QString(), c.internet, c.update);
        Start();
        EXPECT_EQ(window->Timer_Update->isActive(), c.active) << c.internet << c.update;
        EXPECT_EQ(window->Timer_Update->interval(), 60000);
        // The old window must be gone before the next round resets the global state and writes new
        // settings.
        window.reset();
    }
}

TEST_F(Main_Window, Steps_2_And_3_Refuse_Without_A_Configuration)
{
    Start();
    for (QPushButton* button :
         {static_cast<QPushButton*>(window->Btn_Prm_Gen), static_cast<QPushButton*>(window->Btn_CreateBin)}) {
        // Each button is judged on its own message; without this the second click would find two.
        messages.clear();
        Click(button);
        ASSERT_EQ(messages.size(), 1u) << button->text().toStdString();
        EXPECT_EQ(messages[0].What, Recording_Messages::Entry::Error);
        // The text of the refusal, with the way out of it.
        EXPECT_EQ(messages[0].Text, QStringLiteral("Error! Project not Valid\n"
                                                   "Create or open a configuration first (step 1)."));
    }
    // A refusal must stop before the dialog, not merely add a message to it.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Main_Window, Step_1_And_The_Top_Buttons_Open_Their_Dialogs_Without_A_Configuration)
{
    Start();
    const struct
    {
        QPushButton* button;
        QDialog* dialog;
    } cases[] = {{window->Btn_New, new_project},
                 {window->Btn_Open, open_conf},
                 {window->Btn_Info, about},
                 {window->Btn_Opz, soft_options}};
    for (const auto& c : cases) {
        // Emptied for each button, so that the single entry found below belongs to this click.
        shown.clear();
        Click(c.button);
        ASSERT_EQ(shown.size(), 1) << c.button->toolTip().toStdString();
        EXPECT_EQ(shown[0], c.dialog) << c.button->toolTip().toStdString();
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(Main_Window, Steps_2_And_3_Open_Their_Dialogs_With_A_Configuration)
{
    Make_Configuration_Folder(QStringLiteral("Plant A"));
    // The start has to find both the name in the settings and the folder made above; with either
    // one missing no configuration would be open.
    Write_Previous_Settings(QStringLiteral("Plant A"), false, false);
    Start();
    ASSERT_TRUE(Configuration_Open());
    EXPECT_EQ(window->L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
    EXPECT_EQ(window->L_Name_Conf_L2->text(), QStringLiteral("Plant A"));

    Click(window->Btn_Prm_Gen);
    // Set to the other channel beforehand, so that the 0 expected below shows that the step chose
    // the channel itself rather than leaving an old value.
    boot->Form_Type = 1;
    Click(window->Btn_CreateBin);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], par_gen);
    EXPECT_EQ(shown[1], boot);
    EXPECT_EQ(boot->Form_Type, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Main_Window, Opening_A_Configuration_Sets_The_Folders_And_The_Labels)
{
    Make_Configuration_Folder(QStringLiteral("Plant A"));
    Start();
    modal_result = QDialog::Accepted;
    // Stands for the user picking a name. The main window reads Name_Conf after the dialog was
    // accepted and works out the project folder and file paths from it.
    on_modal = [this](QDialog*) { open_conf->Name_Conf = QStringLiteral("Plant A"); };
    window->Open_Project();
    EXPECT_EQ(Project_Name, QStringLiteral("Plant A"));
    EXPECT_EQ(Project_Dir, folder.filePath(QStringLiteral("PROJECTS/Plant A")));
    EXPECT_EQ(ParGen_File, folder.filePath(QStringLiteral("PROJECTS/Plant A/ParGen.xml")));
    EXPECT_EQ(window->L_Name_Conf_L2->text(), QStringLiteral("Plant A"));

    // Choosing no name closes the configuration.
    on_modal = [this](QDialog*) { open_conf->Name_Conf.clear(); };
    window->Open_Project();
    EXPECT_FALSE(Configuration_Open());
    EXPECT_EQ(window->L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));

    // A cancelled dialog changes nothing.
    Project_Name = QStringLiteral("Plant A");
    // The step before closed the configuration, so its name and folder are put back by hand. The
    // dialog then offers another name but is cancelled, and that name must be ignored.
    Project_Dir = folder.filePath(QStringLiteral("PROJECTS/Plant A"));
    modal_result = QDialog::Rejected;
    on_modal = [this](QDialog*) { open_conf->Name_Conf = QStringLiteral("Other"); };
    window->Open_Project();
    EXPECT_EQ(Project_Name, QStringLiteral("Plant A"));
}

TEST_F(Main_Window, A_New_Configuration_Shows_In_The_Labels)
{
    Start();
    modal_result = QDialog::Accepted;
    // The new configuration dialog sets the configuration itself.
    on_modal = [this](QDialog*) {
        Project_Name = QStringLiteral("Line 2");
        Project_Dir = Projects_Dir + QStringLiteral("/Line 2");
        // Comes last because the file paths are built from the project folder set just before.
        Set_Files();
    };
    Click(window->Btn_New);
    EXPECT_EQ(window->L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
    EXPECT_EQ(window->L_Name_Conf_L2->text(), QStringLiteral("Line 2"));
}

TEST_F(Main_Window, Confirmed_Options_Save_The_Settings_And_Set_The_Timer)
{
    Start();
    // The start may have left a settings file. With it removed, the file's existence later on
    // proves that the options were saved.
    QFile::remove(folder.filePath(QStringLiteral("Plexor.xml")));
    on_modal = [](QDialog*) {
        Enable_Internet = true;
        Enable_Update = true;
    };
    // on_modal switches both settings on even in this cancelled round, so it is the dialog's
    // result alone that must keep the file from being written and the timer from starting.
    modal_result = QDialog::Rejected;
    Click(window->Btn_Opz);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Plexor.xml"))));
    EXPECT_FALSE(window->Timer_Update->isActive());

    modal_result = QDialog::Accepted;
    Click(window->Btn_Opz);
    EXPECT_TRUE(Settings_Text().contains(QStringLiteral("<enable_update>1</enable_update>")));
    EXPECT_TRUE(window->Timer_Update->isActive());

    // Internet stays allowed from the round before; switching updates off is enough to stop the
    // running timer.
    on_modal = [](QDialog*) { Enable_Update = false; };
    Click(window->Btn_Opz);
    EXPECT_FALSE(window->Timer_Update->isActive());
}

TEST_F(Main_Window, A_Language_Change_Reaches_Every_Window_That_Keeps_Texts)
{
    Start();
    // One or two entries for each window: 9 and 15 belong to the main window, 100, 200 and 300 are
    // the titles of three dialogs. A single Change_Language() must bring them all up to date.
    Texts[9] = QStringLiteral("Nessuna configurazione aperta");
    Texts[15] = QStringLiteral("Nuova configurazione");
    Texts[100] = QStringLiteral("Nuova");
    Texts[200] = QStringLiteral("Apri");
    Texts[300] = QStringLiteral("Opzioni");
    window->Change_Language();
    EXPECT_EQ(window->L_Name_Conf->text(), Texts[9]);
    EXPECT_EQ(window->Btn_New->text(), Texts[15]);
    EXPECT_EQ(new_project->windowTitle(), Texts[100]);
    EXPECT_EQ(open_conf->windowTitle(), Texts[200]);
    EXPECT_EQ(soft_options->windowTitle(), Texts[300]);

    // The options dialog announces a language change through the main window.
    Texts[0] = QStringLiteral("Inizio");
    // The test never sets this callback, so it must have been connected during Start(); the
    // assertion also keeps an empty one from being called.
    ASSERT_TRUE(soft_options->On_Language_Changed);
    soft_options->On_Language_Changed();
    EXPECT_EQ(window->L_Begin->text(), Texts[0]);
}

TEST_F(Main_Window, Closing_Saves_A_Remembered_Configuration_Whose_Folder_Is_Gone)
{
    // No folder is made for this name, so the start finds it in the settings but opens nothing.
    Write_Previous_Settings(QStringLiteral("Gone"), false, false);
    Start();
    EXPECT_FALSE(Configuration_Open());
    EXPECT_EQ(window->L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
    Click(window->Btn_CreateBin);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, QStringLiteral("Error! Project not Valid\n"
                                               "Create or open a configuration first (step 1)."));

    // With the old file deleted, the name found at the end can only have been written on closing.
    // It must survive although the configuration was not open, or a folder that is missing for a
    // while would cost the user the remembered name.
    QFile::remove(folder.filePath(QStringLiteral("Plexor.xml")));
    window->show();
    Click(window->Btn_Close);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Settings_Text().contains(QStringLiteral("<projectname>Gone</projectname>")))
        << Settings_Text().toStdString();
}

TEST_F(Main_Window, A_Settings_File_That_Cannot_Be_Written_Is_Reported_And_The_Window_Still_Closes)
{
    Start();
    // A folder where the file should go makes every write fail, also as root.
    QFile::remove(folder.filePath(QStringLiteral("Plexor.xml")));
    // mkdir() fails if the name is already taken, so a settings file left by the start has to be
    // removed first.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Plexor.xml")));
    // Shown first, since a window that was never visible would pass the check below without having
    // closed.
    window->show();
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].What, Recording_Messages::Entry::Error);
    EXPECT_FALSE(messages[0].Text.isEmpty());
}

TEST_F(Main_Window, The_Web_Address_Opens_The_Home_Page)
{
    Start();
    QTest::mouseClick(window->L_Corvane, Qt::LeftButton);
    // The About box opens addresses through its own function, separate from the main window's, so
    // it has to be redirected too before its links are clicked.
    about->Open_Url = [this](const QUrl& url) { opened.append(url); };
    QTest::mouseClick(about->LL_Web, Qt::LeftButton);
    QTest::mouseClick(about->I_Product, Qt::LeftButton);
    const QUrl home(QStringLiteral(PLEXOR_WEB_HOST "/HOME/default.asp?frompg=ZE48270"));
    // One entry for each of the three clicks: the main window's address, then the box's address
    // and its picture.
    EXPECT_EQ(opened, QList<QUrl>({home, home, home}));
}

TEST_F(Main_Window, The_About_Box_Shows_The_Product_Identity)
{
    Start();
    // Replaces the recording version from Start(), so here the box really opens.
    window->Show_Modal = [](QDialog* dialog) { return dialog->exec(); };
    // The real modal loop: the box is closed by its OK button once it shows.
    QTimer::singleShot(0, about, [this] { QTest::mouseClick(about->Btn_OK, Qt::LeftButton); });
    // Does not return until the box is closed. The timer must be set before this click, as nothing
    // after it runs while the box is open; its zero delay lets it fire once the box's own event
    // loop is running.
    Click(window->Btn_Info);
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(about->size(), QSize(425, 148));
    EXPECT_EQ(about->Label2->text(), SW_Desc_Text);
    EXPECT_EQ(about->Label9->text(), QStringLiteral("ZE48270"));
    EXPECT_EQ(about->Label10->text(), QStringLiteral("2.100"));
    EXPECT_EQ(about->Label12->text(), QStringLiteral("MN48270"));
}

TEST_F(Main_Window, The_Update_Dialog_Follows_Its_Channel_And_Starts_Programs_Through_The_Main_Window)
{
    Start();
    // The channel is read when the dialog is shown: 1 gives the title from entry 1002, 0 the one
    // from entry 1000. The dialog must be hidden in between, since show() on a visible window does
    // nothing.
    boot->Form_Type = 1;
    boot->show();
    EXPECT_EQ(boot->windowTitle(), Texts[1002]);
    EXPECT_EQ(boot->L_SW_Desc->text(), Texts[1003]);
    EXPECT_EQ(boot->L_SW_Code->text(), QStringLiteral("ZE48270"));
    EXPECT_EQ(boot->Btn_Cancel->text(), Texts[1019]);
    EXPECT_EQ(boot->Btn_Update->text(), Texts[1020]);
    boot->hide();
    boot->Form_Type = 0;
    boot->show();
    EXPECT_EQ(boot->windowTitle(), Texts[1000]);
    boot->hide();

    // A program that cannot start reaches the main window's error box.
    ASSERT_TRUE(boot->Start_Program);
    // Nothing of this name was put in the temporary folder, so the start must fail. The failure
    // comes back in the result and is also reported once, with the program's name in the message.
    const Result<Program_End> end =
        boot->Start_Program(folder.filePath(QStringLiteral("Ser_48270_Update")), {}, 0);
    EXPECT_FALSE(end.Is_Ok());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].What, Recording_Messages::Entry::Error);
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("Ser_48270_Update")));
}

} // namespace
