/*
 * Drives both project dialogs through simulated keys and clicks and checks what they show, what
 * they write to the application state and what appears on disk. Each test gets a fresh root
 * directory and reset global state. The new configuration dialog is shown in SetUp with a message
 * recorder in place of real message boxes. The open dialog is only constructed there, because each
 * test first prepares the folders that the dialog reads when it is shown.
 */
#include "UNew_Project.h"
#include "UOpenConf.h"

#include "Configuration_Folders.h"
#include "Print_QString.h"
#include "Recording_Messages.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Application state pointing at a fresh projects folder, default texts.
class Dialog_Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first because the lines below build on it. Texts and SW_Code must be set
        // before a dialog is constructed, since the constructors copy them into labels.
        Reset_Application_State();
        Load_Default_Texts();
        SW_Code = SW_Code_Text;
        ASSERT_TRUE(Root.isValid());
        Exe_Dir = Root.path();
        Projects_Dir = Exe_Dir + "/PROJECTS";
        ASSERT_TRUE(QDir().mkpath(Projects_Dir));
        Set_Files();
    }
    // The dialogs work on global variables, so values set by one test would otherwise reach the
    // next.
    void TearDown() override { Reset_Application_State(); }
    void Make_Folder(const QString& name) { ASSERT_TRUE(QDir(Projects_Dir).mkdir(name)); }

    QTemporaryDir Root;
};

class New_Project_Dialog : public Dialog_Fixture
{
protected:
    void SetUp() override
    {
        // The base part has to run first: the dialog's constructor reads the texts loaded there.
        Dialog_Fixture::SetUp();
        Dialog = std::make_unique<TFNew_Project>();
        Dialog->Messages = &Recorder;
        Dialog->show();
    }
    void Type_And_Enter(const QString& name)
    {
        Dialog->E_New_Proj->setText(name);
        // Return in the edit field emits returnPressed, which clicks OK, so this takes the same
        // path as the mouse.
        QTest::keyClick(Dialog->E_New_Proj, Qt::Key_Return);
    }
    std::unique_ptr<TFNew_Project> Dialog;
    Recording_Messages Recorder;
    QStringList Errors() const { return Recorder.Texts_Of(Recording_Messages::Entry::Error); }
};

TEST_F(New_Project_Dialog, Shows_Its_Texts)
{
    EXPECT_EQ(Dialog->windowTitle(), "Create New Configuration");
    EXPECT_EQ(Dialog->L_SW_Code->text(), "ZE48270");
    EXPECT_EQ(Dialog->L_SW_Desc->text(), "Create New Configuration");
    EXPECT_EQ(Dialog->Label1->text(), "Name of the new Configuration");
    EXPECT_EQ(Dialog->Btn_OK->text(), "OK");
    EXPECT_EQ(Dialog->Btn_Cancel->text(), "Cancel");
    EXPECT_EQ(Dialog->E_New_Proj->toolTip(), "Insert here the name of new configuration");
    EXPECT_EQ(Dialog->Btn_OK->toolTip(), "Confirm the Name of new Configuration");
    EXPECT_EQ(Dialog->Btn_Cancel->toolTip(), "Cancel the New Configuration");
    EXPECT_EQ(Dialog->size(), QSize(331, 162));
    EXPECT_EQ(Dialog->E_New_Proj->geometry(), QRect(16, 94, 297, 21));

    // A changed entry in Texts has no effect on the labels until Set_Lang copies it again.
    Texts[102] = "Nome della nuova configurazione";
    Dialog->Set_Lang();
    EXPECT_EQ(Dialog->Label1->text(), "Nome della nuova configurazione");
}

TEST_F(New_Project_Dialog, Enter_Creates_And_Opens_The_Configuration)
{
    // The trailing blank shows that the name isn't trimmed anywhere between the field, the folder
    // and the project state.
    Type_And_Enter("Pump ");
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Project_Name, "Pump ");
    EXPECT_EQ(Project_Dir, Projects_Dir + "/Pump ");
    EXPECT_EQ(ParGen_File, Projects_Dir + "/Pump /ParGen.xml");
    EXPECT_TRUE(QFileInfo(Projects_Dir + "/Pump /bin").isDir());
    // Creating a configuration only determines the path of ParGen.xml; the file itself isn't
    // written.
    EXPECT_FALSE(QFileInfo::exists(ParGen_File));
}

TEST_F(New_Project_Dialog, Refusals_Keep_The_Dialog_Open_And_The_State_Unchanged)
{
    Make_Folder("Existing");
    // Recognizable values, so that a refusal that still overwrote the state would be noticed
    // below.
    Project_Name = "Before";
    Project_Dir = Projects_Dir + "/Before";
    const struct
    {
        QString Name;
        // Index in Texts of the expected message: 107 for an empty name, 106 for one already in
        // use, 105 for one that isn't valid.
        int Text;
    } cases[] = {{"", 107}, {"Existing", 106}, {"../outside", 105}, {"..", 105}, {QString(300, u'x'), 105}};
    for (const auto& c : cases) {
        // Cleared in each round, so the comparison below demands exactly one message for each
        // refusal.
        Recorder.Seen.clear();
        Dialog->E_New_Proj->setText(c.Name);
        QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(Errors(), QStringList{Texts[c.Text]}) << c.Name.toStdString();
        EXPECT_TRUE(Dialog->isVisible());
    }
    EXPECT_EQ(Project_Name, "Before");
    EXPECT_EQ(Project_Dir, Projects_Dir + "/Before");
    // "../outside", taken from the projects folder, would have landed here.
    EXPECT_FALSE(QFileInfo::exists(Root.path() + "/outside"));
}

TEST_F(New_Project_Dialog, Enter_Answers_Once)
{
    // An empty name is refused and leaves a message that can be counted. If a default button
    // answered Enter as well as the edit field, the list would hold two.
    Type_And_Enter("");
    EXPECT_EQ(Errors(), QStringList{"Error! Name Project is not valid"});
}

TEST_F(New_Project_Dialog, Cancel_Creates_Nothing_And_Show_Starts_Empty)
{
    Dialog->E_New_Proj->setText("Pump");
    QTest::mouseClick(Dialog->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(QDir(Projects_Dir).isEmpty());
    EXPECT_TRUE(Project_Dir.isEmpty());

    // The same object is shown again with "Pump" still in its field; it is showEvent that clears
    // it.
    Dialog->show();
    EXPECT_TRUE(Dialog->E_New_Proj->text().isEmpty());
    EXPECT_EQ(Dialog->focusWidget(), Dialog->E_New_Proj);
}

class Open_Conf_Dialog : public Dialog_Fixture
{
protected:
    QStringList Shown_Entries() const
    {
        QStringList names;
        for (int i = 0; i < Dialog->ListBox1->count(); ++i)
            names.append(Dialog->ListBox1->item(i)->text());
        return names;
    }
    QString Selected() const
    {
        const auto items = Dialog->ListBox1->selectedItems();
        // Anything other than exactly one selected entry gives the marker, so an empty selection
        // can be compared like a name.
        return items.size() == 1 ? items.first()->text() : QString("<none>");
    }
    void SetUp() override
    {
        Dialog_Fixture::SetUp();
        // Not shown yet: the list is read on show, and folders made after that would be missing
        // from it.
        Dialog = std::make_unique<TFOpenConf>();
    }
    std::unique_ptr<TFOpenConf> Dialog;
};

TEST_F(Open_Conf_Dialog, Shows_Its_Texts)
{
    EXPECT_EQ(Dialog->windowTitle(), "Open Configuration");
    EXPECT_EQ(Dialog->L_SW_Code->text(), "ZE48270");
    EXPECT_EQ(Dialog->L_SW_Desc->text(), "Open an Existing Configuration");
    EXPECT_EQ(Dialog->Label1->text(), "List of Avaliable Configurations");
    EXPECT_EQ(Dialog->Btn_OK->text(), "OK");
    EXPECT_EQ(Dialog->Btn_Cancel->text(), "Cancel");
    EXPECT_EQ(Dialog->ListBox1->toolTip(), "Select from this list the configuration to open");
    EXPECT_EQ(Dialog->Btn_OK->toolTip(), "Open the Selected Configuration");
    EXPECT_EQ(Dialog->Btn_Cancel->toolTip(), "Cancel open of Configuration");
    EXPECT_EQ(Dialog->size(), QSize(377, 351));
}

TEST_F(Open_Conf_Dialog, Lists_Folders_And_Preselects_The_Open_One_In_Any_Case)
{
    for (const char* name : {"Alpha", "Pump", "Valve"})
        Make_Folder(name);
    Make_Folder(".hidden");
    QFile file(Projects_Dir + "/notes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // No folder is spelled "PUMP", so the exact search fails and the match in any case decides.
    // The expected selection is "Pump", as spelled on disk.
    Project_Name = "PUMP";
    Project_Dir = Projects_Dir + "/PUMP";

    Dialog->show();
    EXPECT_EQ(Dialog->SL, Load_Existing_Configurations(Projects_Dir));
    EXPECT_EQ(Shown_Entries(), Dialog->SL);
    // Sorting a copy checks which names were found without depending on the order of the listing.
    QStringList sorted = Dialog->SL;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"Alpha", "Pump", "Valve"}));
    EXPECT_EQ(Selected(), "Pump");
    EXPECT_EQ(Dialog->Name_Conf, "Pump");
    EXPECT_EQ(Dialog->Search_Open_Conf("vALVE"), Dialog->SL.indexOf("Valve"));
}

TEST_F(Open_Conf_Dialog, Click_Chooses_And_OK_Reports_The_Name)
{
    for (const char* name : {"Alpha", "Valve"})
        Make_Folder(name);
    Dialog->show();
    // The row is looked up in SL, which has the same order as the list box. "Alpha" is preselected
    // at first, so only the click can bring "Valve" into Name_Conf.
    const int valve = static_cast<int>(Dialog->SL.indexOf("Valve"));
    QListWidgetItem* item = Dialog->ListBox1->item(valve);
    // Item views receive mouse events on their viewport, and visualItemRect is given in viewport
    // coordinates.
    QTest::mouseClick(Dialog->ListBox1->viewport(), Qt::LeftButton, {},
                      Dialog->ListBox1->visualItemRect(item).center());
    EXPECT_EQ(Dialog->Name_Conf, "Valve");
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Dialog->Name_Conf, "Valve");
}

TEST_F(Open_Conf_Dialog, No_Open_Configuration_Preselects_The_First_Entry)
{
    for (const char* name : {"Alpha", "Valve"})
        Make_Folder(name);
    Dialog->show();
    // Project_Dir is empty after the reset, so there is no open name to look for and the first
    // entry is used.
    EXPECT_EQ(Selected(), Dialog->SL.first());
    EXPECT_EQ(Dialog->Name_Conf, Dialog->SL.first());
    QTest::mouseClick(Dialog->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
}

TEST_F(Open_Conf_Dialog, Empty_Or_Missing_Projects_Folder_Shows_Nothing)
{
    Dialog->show();
    EXPECT_TRUE(Shown_Entries().isEmpty());
    EXPECT_EQ(Selected(), "<none>");
    EXPECT_TRUE(Dialog->Name_Conf.isEmpty());
    // OK still accepts with nothing to choose; the empty Name_Conf is what tells the caller.
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(Dialog->Name_Conf.isEmpty());

    // Changed after construction and after a first show, to prove that the path is read anew each
    // time.
    Projects_Dir = Root.path() + "/gone";
    Dialog->show();
    EXPECT_TRUE(Shown_Entries().isEmpty());
}

TEST_F(Open_Conf_Dialog, Every_Show_Rebuilds_The_List)
{
    Make_Folder("Alpha");
    Dialog->show();
    Dialog->ListBox1->setCurrentRow(0);
    QTest::mouseClick(Dialog->Btn_Cancel, Qt::LeftButton);
    // Swapping the folders between two shows exposes stale rows as well as a stale Name_Conf.
    ASSERT_TRUE(QDir(Projects_Dir).rmdir("Alpha"));
    Make_Folder("Beta");
    Dialog->show();
    EXPECT_EQ(Shown_Entries(), QStringList{"Beta"});
    EXPECT_EQ(Dialog->Name_Conf, "Beta");
}

TEST_F(Open_Conf_Dialog, List_Stretches_With_The_Window)
{
    Dialog->show();
    Dialog->resize(500, 450);
    const QRect list = Dialog->ListBox1->geometry();
    EXPECT_EQ(list.topLeft(), QPoint(16, 94));
    // QRect::right() is left + width - 1: the list is 500 - 32 = 468 wide, so 16 + 468 - 1 = 483.
    EXPECT_EQ(list.right(), 500 - 16 - 1);
    EXPECT_LT(list.bottom(), 450 - Bottom_Band_Height);
    // The list ends 8 pixels above the bottom band, so its last row of pixels is at 450 -
    // Bottom_Band_Height - 9, between the two bounds.
    EXPECT_GT(list.bottom(), 450 - Bottom_Band_Height - 16);
    // 110 is the fixed button width: OK must end before Cancel begins.
    EXPECT_LE(Dialog->Btn_OK->mapTo(Dialog.get(), QPoint(0, 0)).x() + 110,
              Dialog->Btn_Cancel->mapTo(Dialog.get(), QPoint(0, 0)).x());
    // Cancel's right edge must lie within 20 pixels of the window's edge, so the buttons follow it
    // when the window grows.
    EXPECT_GT(Dialog->Btn_Cancel->mapTo(Dialog.get(), QPoint(0, 0)).x() + 110, 500 - 20);
}

} // namespace
