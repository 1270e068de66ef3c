// The software options dialog driven as a user drives it.
#include "Qt_Translations.h"
#include "Recording_Messages.h"
#include "UComon.h"
#include "ULanguage.h"
#include "USoftOptions.h"

#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Write_Flag paints this around the coloured field, and the dialog is expected to draw it
// transparent.
const QColor Flag_Background(255, 0, 255);

// Each test gets its own temporary language folder and freshly reset global state. A test first
// writes its language files and flags, then calls Show_Dialog, clicks the widgets, and reads the
// result from the widgets, the globals, Recorder or Opened.
class Soft_Options_Test : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Reset_Application_State();
        // Set after the reset, so that nothing the reset does to the globals can undo it.
        Language_Dir = Dir.path();
        SW_Code = SW_Code_Text;
        Load_Default_Texts();
    }
    void TearDown() override
    {
        // The globals, the text table and Qt's translations outlive the dialog. Without this, a
        // test that chose Italiano would leave its texts to the tests that follow.
        Reset_Application_State();
        Load_Default_Texts();
        (void)Install_Qt_Translations("English");
    }

    // An empty file is enough where only the name in the list matters. Without permissions given,
    // the file keeps those it was created with.
    void Write_Lng(const QString& language, const QByteArray& content = {},
                   QFileDevice::Permissions permissions = {})
    {
        QFile file(Language_Dir + "/" + language + ".lng");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (permissions) {
            ASSERT_TRUE(file.setPermissions(permissions));
        }
    }
    // A 48 x 48 flag: a coloured field on the see-through background.
    void Write_Flag(const QString& name, const QColor& colour)
    {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Flag_Background);
        // The field covers rows 8 to 39, leaving eight background rows above and below. So pixel
        // (24, 24) lies in the field and (0, 47) in the background. The temporary painter is gone
        // at the end of the statement, before the image is saved.
        QPainter(&image).fillRect(0, 8, 48, 32, colour);
        ASSERT_TRUE(image.save(Language_Dir + "/" + name + ".bmp", "BMP"));
    }

    // The dialog, shown as the main window shows it, with its question
    // answered by the test.
    std::unique_ptr<TFSoftOptions> Show_Dialog()
    {
        auto dialog = std::make_unique<TFSoftOptions>();
        // Answer_Yes is copied here, so a test that wants "no" must set it before calling
        // Show_Dialog. Eight answers are more than any test here uses up.
        Recorder.Answers.assign(8, Answer_Yes);
        dialog->Messages = &Recorder;
        // Fails the test if the dialog checks the version unasked, and keeps the default web query
        // from running. A test that clicks the check button puts its own function here first.
        dialog->Version_Check = [] {
            ADD_FAILURE() << "no version check expected";
            return false;
        };
        dialog->Open = [this](const QString& link) { Opened = link; };
        // show() returns at once, unlike exec(), so the test itself can go on to click.
        dialog->show();
        return dialog;
    }

    static QStringList Shown_Names(const TFSoftOptions& dialog)
    {
        QStringList names;
        // isHidden() is true only for a label hidden itself. isVisible() would also be false for
        // one whose tab is merely not in front.
        for (QLabel* label : dialog.L_L) {
            if (!label->isHidden())
                names << label->text();
        }
        return names;
    }

    QTemporaryDir Dir;
    // The questions the dialog asked, each answered with Answer_Yes.
    QStringList Questions() const { return Recorder.Texts_Of(Recording_Messages::Entry::Question); }
    // The dialog keeps a bare pointer to this. As a member of the fixture it outlives the dialogs,
    // which are locals of the test bodies.
    Recording_Messages Recorder;
    bool Answer_Yes = true;
    QString Opened;
};

TEST_F(Soft_Options_Test, Seven_Languages_Give_Two_Pages)
{
    // One more than the six slots of a page. The mixed case tests the order: compared by character
    // code, "bravo" and "echo" would come after "Golf".
    for (const char* name : {"Alfa", "bravo", "Charlie", "Delta", "echo", "Foxtrot", "Golf"})
        Write_Lng(name);
    auto dialog = Show_Dialog();

    EXPECT_EQ(dialog->PC_Options->currentWidget(), dialog->TS_Language);
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Page 1 / 2");
    EXPECT_EQ(dialog->L_Sel_Lang->text(), "Selected Language : English");
    EXPECT_TRUE(dialog->Btn_Prev->isHidden());
    EXPECT_FALSE(dialog->Btn_Next->isHidden());
    EXPECT_EQ(Shown_Names(*dialog), QStringList({"Alfa", "bravo", "Charlie", "Delta", "echo", "Foxtrot"}));

    QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Page 2 / 2");
    EXPECT_EQ(Shown_Names(*dialog), QStringList({"Golf"}));
    // Shown_Names looks at the names only, so the pictures of the empty slots 2 to 6 are checked
    // separately. Slot 1 is left out because it holds Golf.
    for (int k = 1; k < 6; ++k)
        EXPECT_TRUE(dialog->I_L[k]->isHidden()) << "picture of slot " << k + 1;
    EXPECT_FALSE(dialog->Btn_Prev->isHidden());
    EXPECT_TRUE(dialog->Btn_Next->isHidden());

    QTest::mouseClick(dialog->Btn_Prev, Qt::LeftButton);
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Page 1 / 2");
    EXPECT_EQ(Shown_Names(*dialog).size(), 6);
}

TEST_F(Soft_Options_Test, Six_Languages_Give_One_Page_Without_Paging)
{
    // The boundary case: six names fill the page exactly and must not lead to an empty second one.
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        Write_Lng(name);
    auto dialog = Show_Dialog();
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Page 1 / 1");
    EXPECT_TRUE(dialog->Btn_Prev->isHidden());
    EXPECT_TRUE(dialog->Btn_Next->isHidden());
    EXPECT_EQ(Shown_Names(*dialog).size(), 6);
}

TEST_F(Soft_Options_Test, Read_Only_Language_File_Is_Not_Offered)
{
    Write_Lng("Deutsch");
    // Readable but without write permission, which alone keeps it out of the list.
    Write_Lng("Italiano", {}, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    auto dialog = Show_Dialog();
    EXPECT_EQ(Shown_Names(*dialog), QStringList({"Deutsch"}));
}

TEST_F(Soft_Options_Test, Flag_Of_The_Language_Else_Default_Else_None)
{
    Write_Lng("Deutsch");
    Write_Lng("Italiano");
    // The three languages stand for the three cases: Deutsch has its own flag, Italiano has none,
    // and Suomi has a file that cannot be read as a picture.
    Write_Lng("Suomi");
    Write_Flag("Deutsch", Qt::red);
    Write_Flag("DefaultFlag", Qt::blue);
    QFile broken(Language_Dir + "/Suomi.bmp");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Begins with the letters of a real bitmap, so the file is found but fails to load. That must
    // lead to the default flag, just as a missing file does.
    broken.write("BM not a bitmap");
    broken.close();

    {
        auto dialog = Show_Dialog();
        // In the order of the slots: Deutsch, Italiano, Suomi.
        const QColor expected[] = {Qt::red, Qt::blue, Qt::blue};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(dialog->L_L[k]->text().toStdString());
            ASSERT_FALSE(dialog->I_L[k]->isHidden());
            const QImage flag = dialog->I_L[k]->pixmap().toImage();
            EXPECT_EQ(flag.pixelColor(24, 24), expected[k]);
            EXPECT_EQ(flag.pixelColor(0, 47).alpha(), 0) << "background drawn transparent";
        }
    }

    // With the default gone, only Deutsch keeps a picture. The names of the other two must stay,
    // so that they can still be chosen.
    ASSERT_TRUE(QFile::remove(Language_Dir + "/DefaultFlag.bmp"));
    auto dialog = Show_Dialog();
    EXPECT_FALSE(dialog->I_L[0]->isHidden());
    EXPECT_TRUE(dialog->I_L[1]->isHidden());
    EXPECT_TRUE(dialog->I_L[2]->isHidden());
    EXPECT_EQ(Shown_Names(*dialog), QStringList({"Deutsch", "Italiano", "Suomi"}));
}

// Italian texts for the dialog, with blanks kept between the marks.
const QByteArray Italiano_Lng = "\xEF\xBB\xBF"
                                "STR300 = Opzioni Software\r\n"
                                "STR304 = \xC2\xB6Lingua selezionata : \xC2\xB6\r\n"
                                "STR305 = \xC2\xB6Pagina \xC2\xB6\r\n"
                                "STR312 = OK\r\n";

TEST_F(Soft_Options_Test, Choosing_A_Language_Asks_And_Reloads_Every_Window_Cancel_Keeps_Language)
{
    Write_Lng("Deutsch");
    Write_Lng("Italiano", Italiano_Lng);
    auto dialog = Show_Dialog();
    int reloads = 0;
    QString other_window_title;
    // Stands in for the main window. Once this is set, renewing the dialog's own texts is the
    // callback's task too, hence the call of Set_Lang.
    dialog->On_Language_Changed = [&] {
        ++reloads;
        dialog->Set_Lang();
        other_window_title = Texts[300];
    };

    // The second slot, as Deutsch sorts before Italiano.
    QTest::mouseClick(dialog->L_L[1], Qt::LeftButton);

    EXPECT_EQ(Questions(), QStringList({"Do you want to change the Language from English to Italiano?"}));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(other_window_title, "Opzioni Software");
    EXPECT_EQ(dialog->windowTitle(), "Opzioni Software");
    EXPECT_EQ(dialog->L_Sel_Lang->text(), "Lingua selezionata : Italiano");
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Pagina 1 / 1");
    // The choice is held in two places: Language_In_Use follows it at once, while the global
    // Language waits for OK.
    EXPECT_EQ(dialog->Language_In_Use, "Italiano");
    EXPECT_EQ(Language, "English");

    QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Language, "English");
    EXPECT_EQ(Texts[300], "Opzioni Software") << "the texts stay for the run";
}

TEST_F(Soft_Options_Test, Qt_Standard_Buttons_Follow_The_Chosen_Language)
{
    Write_Lng("Deutsch");
    Write_Lng("Italiano", Italiano_Lng);
    auto dialog = Show_Dialog();
    // A new box is built on each call, so its button texts come from the translations installed at
    // that moment. The "&" marks the shortcut letter.
    auto yes_no = [] {
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text() + '/' + box.button(QMessageBox::No)->text();
    };
    // Makes sure the run starts from English; otherwise the changes below would prove nothing.
    ASSERT_EQ(yes_no(), "&Yes/&No");
    QTest::mouseClick(dialog->L_L[0], Qt::LeftButton);
    EXPECT_EQ(yes_no(), "&Ja/&Nein");
    QTest::mouseClick(dialog->L_L[1], Qt::LeftButton);
    EXPECT_EQ(yes_no(), QStringLiteral("&S\u00EC/&No"));
    QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(yes_no(), QStringLiteral("&S\u00EC/&No")) << "Qt's texts stay with the table's for the run";
}

TEST_F(Soft_Options_Test, Chosen_Language_Becomes_Language_On_Ok)
{
    Write_Lng("Italiano", Italiano_Lng);
    // On_Language_Changed stays unset here, so the new title further down shows that the dialog
    // renews its own texts without it.
    auto dialog = Show_Dialog();
    QTest::mouseClick(dialog->I_L[0], Qt::LeftButton); // the picture works as the name
    EXPECT_EQ(Questions().size(), 1);
    EXPECT_EQ(dialog->windowTitle(), "Opzioni Software");
    QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Language, "Italiano");
}

TEST_F(Soft_Options_Test, Answer_No_Changes_Nothing)
{
    Write_Lng("Italiano", Italiano_Lng);
    // Must come before Show_Dialog, which copies the answer into the recorder.
    Answer_Yes = false;
    auto dialog = Show_Dialog();
    int reloads = 0;
    dialog->On_Language_Changed = [&] { ++reloads; };
    QTest::mouseClick(dialog->L_L[0], Qt::LeftButton);
    EXPECT_EQ(Questions().size(), 1);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(Texts[300], "Software Options");
    EXPECT_EQ(dialog->Language_In_Use, "English");
}

TEST_F(Soft_Options_Test, Language_On_Page_Two_Keeps_The_Page_After_The_Change)
{
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        Write_Lng(name);
    // The seventh file, so Italiano is alone on page 2, in slot 1.
    Write_Lng("Italiano", Italiano_Lng);
    auto dialog = Show_Dialog();
    QTest::mouseClick(dialog->Btn_Next, Qt::LeftButton);
    QTest::mouseClick(dialog->L_L[0], Qt::LeftButton);
    EXPECT_EQ(Questions(), QStringList({"Do you want to change the Language from English to Italiano?"}));
    // Reloading the texts must not jump back to page 1. The label is put together from entry 305,
    // "Pagina " with its blank kept, and "2 / 2".
    EXPECT_EQ(dialog->L_Page_Lang->text(), "Pagina 2 / 2");
    EXPECT_TRUE(dialog->Btn_Next->isHidden());
    EXPECT_FALSE(dialog->Btn_Prev->isHidden());

    // The same language again still asks and reloads.
    QTest::mouseClick(dialog->L_L[0], Qt::LeftButton);
    // The first name is Language_In_Use, already Italiano; the global Language is still English,
    // as OK was not clicked.
    EXPECT_EQ(Questions().last(), "Do you want to change the Language from Italiano to Italiano?");
}

TEST_F(Soft_Options_Test, Check_Boxes_Enable_What_Depends_On_Them)
{
    struct Case
    {
        bool Internet, Update, Update_Enabled, Check_Enabled;
    };
    // The update box depends on internet access alone, the check button on both. With internet off
    // and update on, the update box is disabled but stays ticked, and the button is disabled.
    for (const Case& c : {Case{false, false, false, false}, Case{false, true, false, false},
                          Case{true, false, true, false}, Case{true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "internet " << c.Internet << ", update " << c.Update);
        // The dialog takes its ticks from these globals, so they are set before it is created.
        Enable_Internet = c.Internet;
        Enable_Update = c.Update;
        auto dialog = Show_Dialog();
        EXPECT_EQ(dialog->CB_En_Con->isChecked(), c.Internet);
        EXPECT_EQ(dialog->CB_Update->isChecked(), c.Update);
        EXPECT_EQ(dialog->CB_Update->isEnabled(), c.Update_Enabled);
        EXPECT_EQ(dialog->Btn_Check_Update->isEnabled(), c.Check_Enabled);
    }

    Enable_Internet = true;
    Enable_Update = true;
    auto dialog = Show_Dialog();
    // The box sits on another tab, which has to be in front before a user could click it.
    dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
    QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
    EXPECT_FALSE(dialog->CB_Update->isEnabled());
    EXPECT_FALSE(dialog->Btn_Check_Update->isEnabled());
}

TEST_F(Soft_Options_Test, Ok_Writes_The_Four_Flags_And_Switches_The_Timer)
{
    // Declared ahead of the dialogs, which hold only a pointer to it. One timer serves both halves
    // of the test: the first must start it, the second must stop it.
    QTimer timer;
    timer.setInterval(60000);
    {
        auto dialog = Show_Dialog();
        dialog->Timer_Update = &timer;
        dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
        // The order matters: the update box is disabled until internet access is ticked, and a
        // click on a disabled box does nothing.
        QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
        QTest::mouseClick(dialog->CB_Update, Qt::LeftButton);
        dialog->PC_Options->setCurrentWidget(dialog->TS_Soft_Settings);
        QTest::mouseClick(dialog->CB_Soft_Set_Jump_Table, Qt::LeftButton);
        QTest::mouseClick(dialog->CB_DoubleClick_Auto_Size, Qt::LeftButton);
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_TRUE(Enable_Internet);
    EXPECT_TRUE(Enable_Update);
    EXPECT_TRUE(Enable_Jump_Field_Tables);
    EXPECT_TRUE(Double_Click_Auto_Size);
    EXPECT_TRUE(timer.isActive());

    // Internet off: the update box is disabled, its state is still kept.
    auto dialog = Show_Dialog();
    dialog->Timer_Update = &timer;
    dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
    // The first half left internet access on, so this click removes the tick.
    QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
    QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    EXPECT_FALSE(Enable_Internet);
    EXPECT_TRUE(Enable_Update);
    // Enable_Update is still true here, so it alone does not keep the timer running.
    EXPECT_FALSE(timer.isActive());
}

TEST_F(Soft_Options_Test, Cancel_Discards_The_Check_Boxes)
{
    auto dialog = Show_Dialog();
    dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
    QTest::mouseClick(dialog->CB_En_Con, Qt::LeftButton);
    QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(Enable_Internet);
}

TEST_F(Soft_Options_Test, Check_Button_Shows_The_Outcome)
{
    // Both are needed, or the check button would be disabled and the clicks below would have no
    // effect.
    Enable_Internet = true;
    Enable_Update = true;
    auto dialog = Show_Dialog();
    // Set after the dialog was created and still found in the link below, so the address is put
    // together when the check is made.
    dialog->Web_Host = "http://host.example";
    dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
    EXPECT_TRUE(dialog->LL_Check_Update->isHidden());

    // False stands for no newer version, true for one. Only true turns the label into a link.
    dialog->Version_Check = [] { return false; };
    QTest::mouseClick(dialog->Btn_Check_Update, Qt::LeftButton);
    EXPECT_FALSE(dialog->LL_Check_Update->isHidden());
    EXPECT_EQ(dialog->LL_Check_Update->text(), "No Update Available");

    dialog->Version_Check = [] { return true; };
    QTest::mouseClick(dialog->Btn_Check_Update, Qt::LeftButton);
    EXPECT_EQ(dialog->LL_Check_Update->text(),
              "<a href=\"http://host.example/Home/download/download.asp#HD48270\">"
              "New Version Available. Click Here for more Details</a>");
    // The signal is sent directly, because the place of the link within the label depends on font
    // and layout. Opened then shows that the link reached Open unchanged.
    emit dialog->LL_Check_Update->linkActivated("http://host.example/Home/download/download.asp#HD48270");
    EXPECT_EQ(Opened, "http://host.example/Home/download/download.asp#HD48270");

    // Shown again, the outcome is gone.
    dialog->hide();
    // Showing the dialog again must clear the label, so that an old outcome is not taken for a new
    // one.
    dialog->show();
    EXPECT_TRUE(dialog->LL_Check_Update->isHidden());
}

TEST_F(Soft_Options_Test, Created_With_The_Software_Code_And_Its_Texts)
{
    // Created but not shown, so these texts and sizes must come from the constructor alone.
    TFSoftOptions dialog;
    EXPECT_EQ(dialog.L_SW_Code->text(), "ZE48270");
    EXPECT_EQ(dialog.windowTitle(), "Software Options");
    EXPECT_EQ(dialog.PC_Options->tabText(2), "Software Settings");
    EXPECT_EQ(dialog.size(), QSize(509, 373));
    // Positions are relative to each button's parent widget, not to the dialog.
    EXPECT_EQ(dialog.Btn_Next->geometry(), QRect(379, 205, 110, 28));
    EXPECT_EQ(dialog.Btn_Cancel->geometry(), QRect(134, 6, 110, 28));
}

} // namespace
