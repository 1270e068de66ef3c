// The communication settings dialog driven as a user would: filling from
// ParGen.xml, arranging for the device type, the device ID lists, the "."
// key, the wheel, OK and Cancel, and the failures of reading and writing.
#include "UParGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "Collapsible_Panel_Group.h"
#include "Par_Gen_File.h"
#include "Recording_Messages.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

namespace {

// Distinct values in every field, so that a control wired to the wrong
// parameter shows up.
Par_Gen_Values Distinct_Values(int device_type)
{
    Par_Gen_Values v;
    v.Device_Type_Type = device_type;
    v.Port_1_Baud = 1;
    v.Port_1_Par = 0;
    v.Port_1_StopBits = 1;
    // Unsorted and with a leading zero, so sorting the IDs or rewriting them as numbers would be
    // noticed.
    v.Port_1_Devices = {QStringLiteral("9"), QStringLiteral("07")};
    v.Port_0_Baud = 2;
    v.Port_0_Par = 2;
    v.Port_0_StopBits = 0;
    v.Port_0_Devices = {QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("250")};
    v.Port_Master_Serial = 1;
    v.Port_Master_Baud = 5;
    v.Port_Master_Par = 1;
    v.Port_Master_StopBits = 0;
    v.Port_Master_TO = QStringLiteral("2500");
    // Address and gateway share 10.1.2 and differ in the last byte, 3 against 254, so swapping the
    // two groups shows up there.
    v.Ethernet_IP = {"10", "1", "2", "3"};
    v.Ethernet_SM = {"255", "254", "253", "0"};
    v.Ethernet_GAT = {"10", "1", "2", "254"};
    v.Ethernet_EN_GAT = true;
    return v;
}

// Works on a ParGen.xml in a temporary folder. The dialog is built once in SetUp(), and each
// showing loads the file again, so a test can put a file in place, call Show(), operate the
// controls and then compare the controls, the recorded messages and the bytes on disk.
class Par_Gen_Dialog_Test : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    // What the dialog told and asked the user; questions are answered Yes
    // unless a test says otherwise.
    Recording_Messages Log;
    // Replaces the answers left over, so a test can switch from No to Yes between two questions.
    // Eight are more than a test here uses.
    void Answer(bool yes) { Log.Answers.assign(8, yes); }
    // Messages are not cleared between actions: a second failure in one test is entry 1, and
    // counts are totals since SetUp().
    QStringList Errors() const { return Log.Texts_Of(Recording_Messages::Entry::Error); }
    QStringList Questions() const { return Log.Texts_Of(Recording_Messages::Entry::Question); }
    std::unique_ptr<TFParGen> Dialog;

    void SetUp() override
    {
        Load_Default_Texts();
        Reset_Application_State();
        SW_Code = SW_Code_Text;
        Project_Dir = Dir.path();
        Set_Files();
        // Built but not shown: loading waits for show(), which lets a test write the file first.
        Dialog = std::make_unique<TFParGen>();
        Dialog->Messages = &Log;
        Answer(true);
    }

    // Replaces the file's whole content; the file is closed on return. A fatal failure here leaves
    // only this function, not the calling test.
    void Put_File(const QByteArray& bytes)
    {
        QFile file(ParGen_File);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray File_Bytes() const
    {
        QFile file(ParGen_File);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The wait matters because focusWidget() and the handling of Tab depend on the window being
    // active.
    void Show()
    {
        Dialog->show();
        QApplication::setActiveWindow(Dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    }
    void Show_With(const Par_Gen_Values& values)
    {
        Put_File(Par_Gen_Document_Bytes(values));
        Show();
    }
    // Panels from top to bottom as the group shows them.
    QList<Collapsible_Panel*> Shown_Stack() const
    {
        QList<Collapsible_Panel*> panels;
        for (Collapsible_Panel* panel : Dialog->CPG->Order())
            if (!panel->isHidden())
                panels.append(panel);
        // Sorted by their real y, so the result is what the user sees and not just the order the
        // group reports.
        std::sort(panels.begin(), panels.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return panels;
    }
    QStringList Shown_Captions() const
    {
        QStringList captions;
        for (Collapsible_Panel* panel : Shown_Stack())
            captions.append(panel->Caption());
        return captions;
    }
    // Where the focus goes when Tab is pressed in `from`.
    static QWidget* Tab_From(QWidget* from)
    {
        from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    }
    static QStringList Entries(const QListWidget* list)
    {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->item(i)->text());
        return entries;
    }
};

TEST_F(Par_Gen_Dialog_Test, Creation_Sets_Identity_Texts_And_Fixed_Width)
{
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Set Communication"));
    EXPECT_EQ(Dialog->L_SW_Code->text(), QStringLiteral("ZE48270"));
    EXPECT_EQ(Dialog->L_SW_Desc->text(), QStringLiteral("Set Communication Setting"));
    EXPECT_EQ(Dialog->width(), 460);
    EXPECT_EQ(Dialog->height(), 700);
    Show();
    Dialog->resize(700, 820);
    // The width stays at 460 although 700 was asked for, while the height of 820 is accepted.
    EXPECT_EQ(Dialog->width(), 460);
    EXPECT_EQ(Dialog->height(), 820);
    EXPECT_FALSE(Dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Captions and hints that tell the two slave panels and the master apart.
TEST_F(Par_Gen_Dialog_Test, Set_Lang_Takes_Each_Text_From_Its_Own_Entry)
{
    EXPECT_EQ(Dialog->Slave[1].CB_Baudrate->toolTip(),
              QStringLiteral("Select Baudrate to use in RS485 1 - Slave"));
    EXPECT_EQ(Dialog->Slave[0].CB_StopBits->toolTip(),
              QStringLiteral("Select Stop Bits to use in RS485 0 / RS232 - Slave"));
    EXPECT_EQ(Dialog->CB_Master_Serial->toolTip(),
              QStringLiteral("Select the Serial to use with Modbus Master (RS232 or RS485)"));
    EXPECT_EQ(Dialog->E_Master_TimeOut->toolTip(),
              QStringLiteral("Insert the TimeOut of Modbus expressed in milliseconds"));
    EXPECT_EQ(Dialog->L_Master_TimeOut->text(), QStringLiteral("TimeOut (ms)"));
    EXPECT_EQ(Dialog->E_Ethernet_SM3->toolTip(), QStringLiteral("Insert Third byte of SubNet Mask"));
    EXPECT_EQ(Dialog->E_Ethernet_GAT4->toolTip(), QStringLiteral("Insert Fourth byte of Default Gateway"));
    EXPECT_EQ(Dialog->CB_Ethernet_En_GAT->text(), QStringLiteral("Gateway"));
    EXPECT_EQ(Dialog->Slave[0].Btn_Remove_Dev->toolTip(),
              QStringLiteral("Remove the selected Device ID from the List"));
    EXPECT_EQ(Dialog->Btn_OK->toolTip(), QStringLiteral("Confirm and Save the current configuration"));
    EXPECT_TRUE(Dialog->Slave[0].LB_List_Devices->toolTip().isEmpty());

    // Only two entries change. The other slave panel's baud rate label has an entry of its own and
    // must stay English, which shows that the two panels do not share one.
    Texts[407] = QStringLiteral("Baudios");
    Texts[438] = QStringLiteral("Linea serie");
    Dialog->Set_Lang();
    EXPECT_EQ(Dialog->Slave[1].L_Baudrate->text(), QStringLiteral("Baudios"));
    EXPECT_EQ(Dialog->Slave[0].L_Baudrate->text(), QStringLiteral("Baudrate"));
    EXPECT_EQ(Dialog->CB_Master_Serial->toolTip(), QStringLiteral("Linea serie"));
}

// Showing alone must not create the file, and a missing file is a normal start, so no error is
// recorded either.
TEST_F(Par_Gen_Dialog_Test, A_Missing_File_Shows_The_Defaults_Without_Writing)
{
    Show();
    EXPECT_EQ(Dialog->Values_From_Controls(), Par_Gen_Missing_File_Defaults());
    EXPECT_EQ(Dialog->CB_Device_Type_Type->currentText(),
              QStringLiteral("With Ethernet Port (1xRS232, 2xRS485)"));
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_FALSE(QFile::exists(ParGen_File));
}

TEST_F(Par_Gen_Dialog_Test, Every_Control_Shows_Its_Own_Parameter)
{
    Par_Gen_Values values = Distinct_Values(1);
    // No_Choice shows as index -1, a combo box with nothing chosen, and has to be read back as
    // No_Choice.
    values.Port_Master_Baud = No_Choice;
    Show_With(values);
    EXPECT_EQ(Dialog->Values_From_Controls(), values);
    EXPECT_EQ(Dialog->CB_Master_Baudrate->currentIndex(), -1);
    // The same mistake in filling and in reading the controls would cancel out above, so one list
    // is also compared directly.
    EXPECT_EQ(Entries(Dialog->Slave[1].LB_List_Devices), (QStringList{"9", "07"}));
}

TEST_F(Par_Gen_Dialog_Test, Switching_The_Device_Type_Restacks_And_Keeps_Values)
{
    const Par_Gen_Values values = Distinct_Values(0);
    Show_With(values);
    const QStringList type_0_captions = {"1. Device Type", "2. RS485 1 - Slave", "3. RS485 0 / RS232 - Slave",
                                         "4. RS485 0 / RS232 - Master"};
    EXPECT_EQ(Shown_Captions(), type_0_captions);
    EXPECT_TRUE(Dialog->CP_Ethernet->isHidden());
    EXPECT_TRUE(Dialog->CB_Master_Serial->isVisible());
    // With the serial line row shown, the baud rate label stands at 40; type 2 hides that row and
    // moves the rows below up by 28, to 12. The timeout field goes from 121 to 93 alike, and the
    // panel loses the same 28.
    EXPECT_EQ(Dialog->L_Master_Baudrate->y(), 40);
    const int master_height_with_serial = Dialog->CP_Master->height();

    Dialog->CB_Device_Type_Type->setCurrentIndex(2);
    // On type 2 the master leads the ports and the slaves are renamed: RS485 1 is now in the
    // caption of Slave[0]. Captions alone do not tell the panels apart, hence the comparison by
    // pointer that follows.
    EXPECT_EQ(Shown_Captions(), (QStringList{"1. Device Type", "2. RS485 0 - Master", "3. RS485 1 - Slave",
                                             "4. RS485 2 - Slave", "5. Ethernet"}));
    EXPECT_EQ(Shown_Stack(),
              (QList<Collapsible_Panel*>{Dialog->CP_Device_Type, Dialog->CP_Master, Dialog->Slave[0].Panel,
                                         Dialog->Slave[1].Panel, Dialog->CP_Ethernet}));
    EXPECT_FALSE(Dialog->CB_Master_Serial->isVisible());
    EXPECT_FALSE(Dialog->L_Master_Serial->isVisible());
    EXPECT_EQ(Dialog->L_Master_Baudrate->y(), 12);
    EXPECT_EQ(Dialog->E_Master_TimeOut->y(), 93);
    EXPECT_EQ(Dialog->CP_Master->height(), master_height_with_serial - 28);
    // bottom() of a QRect is y + height - 1, so the next panel begins one pixel further on, with
    // no gap and no overlap.
    for (int i = 1; i < Shown_Stack().size(); ++i)
        EXPECT_EQ(Shown_Stack()[i]->y(), Shown_Stack()[i - 1]->geometry().bottom() + 1);

    Dialog->CB_Device_Type_Type->setCurrentIndex(0);
    EXPECT_EQ(Shown_Captions(), type_0_captions);
    EXPECT_TRUE(Dialog->CP_Ethernet->isHidden());
    EXPECT_EQ(Dialog->CP_Ethernet->Caption(), QStringLiteral("5. Ethernet"));
    EXPECT_TRUE(Dialog->CB_Master_Serial->isVisible());
    EXPECT_EQ(Dialog->E_Master_TimeOut->y(), 121);
    EXPECT_EQ(Dialog->CP_Master->height(), master_height_with_serial);
    // The round trip from type 0 to 2 and back must lose nothing, not even the values in controls
    // that were hidden on the way.
    EXPECT_EQ(Dialog->Values_From_Controls(), values);
}

TEST_F(Par_Gen_Dialog_Test, Device_Type_One_Shows_Ethernet_Last_And_Tab_Follows_The_Stack)
{
    Show_With(Distinct_Values(1));
    EXPECT_EQ(Shown_Stack(),
              (QList<Collapsible_Panel*>{Dialog->CP_Device_Type, Dialog->Slave[1].Panel,
                                         Dialog->Slave[0].Panel, Dialog->CP_Master, Dialog->CP_Ethernet}));
    // The first two steps leave one panel for the next, where the Tab order depends on the stack;
    // the third stays within the Ethernet panel.
    EXPECT_EQ(Tab_From(Dialog->CB_Device_Type_Type), Dialog->Slave[1].CB_Baudrate);
    EXPECT_EQ(Tab_From(Dialog->E_Master_TimeOut), Dialog->E_Ethernet_IP1);
    EXPECT_EQ(Tab_From(Dialog->E_Ethernet_SM4), Dialog->CB_Ethernet_En_GAT);

    Dialog->CB_Device_Type_Type->setCurrentIndex(2);
    // The hidden serial line choice is skipped.
    EXPECT_EQ(Tab_From(Dialog->CB_Device_Type_Type), Dialog->CB_Master_Baudrate);
    // On type 2, Slave[1] is the last slave panel, directly above Ethernet.
    EXPECT_EQ(Tab_From(Dialog->Slave[1].LB_List_Devices), Dialog->E_Ethernet_IP1);
}

// One ID entered in one slave panel. Before is loaded through the file, After is the list expected
// once Add is clicked, and Error_Index is the position in Texts of the message expected.
struct Add_Case
{
    const char* Name;
    bool Slave1;
    QStringList Before;
    QString Typed;
    QStringList After;
    int Error_Index; // -1: no error
};

// Joins the dialog fixture with a parameter, so the cases reuse SetUp() and the helpers.
class Par_Gen_Add_Test : public Par_Gen_Dialog_Test, public ::testing::WithParamInterface<Add_Case>
{};

TEST_P(Par_Gen_Add_Test, Add_Checks_The_Typed_ID)
{
    const Add_Case& c = GetParam();
    Par_Gen_Values values = Distinct_Values(1);
    (c.Slave1 ? values.Port_1_Devices : values.Port_0_Devices) = c.Before;
    Show_With(values);
    QListWidget* list = c.Slave1 ? Dialog->Slave[1].LB_List_Devices : Dialog->Slave[0].LB_List_Devices;
    QLineEdit* entry = c.Slave1 ? Dialog->Slave[1].E_Add_Dev : Dialog->Slave[0].E_Add_Dev;
    // Set directly rather than typed, so text such as abc reaches the check whatever the field
    // does with keys.
    entry->setText(c.Typed);
    QTest::mouseClick(c.Slave1 ? Dialog->Slave[1].Btn_Add_Dev : Dialog->Slave[0].Btn_Add_Dev, Qt::LeftButton);

    EXPECT_EQ(Entries(list), c.After);
    EXPECT_EQ(Errors(), c.Error_Index < 0 ? QStringList() : QStringList{Texts[c.Error_Index]});
    // The field keeps its text whether the ID was accepted or refused.
    EXPECT_EQ(entry->text(), c.Typed);
}

// IDs run from 0 to 250 and are compared as numbers but kept as text: 7 is refused beside 07, and
// +08 is added with its sign and zero. Each panel has its own messages for out of range and
// already used: 516 and 517 for Slave[1], 519 and 520 for Slave[0].
INSTANTIATE_TEST_SUITE_P(
    Cases, Par_Gen_Add_Test,
    ::testing::Values(Add_Case{"Same_Number_As_07", true, {"07"}, "7", {"07"}, 517},
                      Add_Case{"Above_250", true, {}, "300", {}, 516},
                      Add_Case{"Not_A_Number", true, {"4"}, "abc", {"4"}, 516},
                      Add_Case{"Negative", true, {}, "-1", {}, 516},
                      Add_Case{"Zero", true, {}, "0", {"0"}, -1},
                      Add_Case{"Upper_Bound", true, {"3"}, "250", {"3", "250"}, -1},
                      Add_Case{"Appended_Unsorted", true, {"9"}, "5", {"9", "5"}, -1},
                      Add_Case{"Kept_As_Typed", false, {"1"}, "+08", {"1", "+08"}, -1},
                      Add_Case{"Slave0_Already_Used", false, {"3", "17"}, "17", {"3", "17"}, 520},
                      Add_Case{"Slave0_Out_Of_Range", false, {}, "251", {}, 519}),
    [](const ::testing::TestParamInfo<Add_Case>& info) { return std::string(info.param.Name); });

TEST_F(Par_Gen_Dialog_Test, Remove_Asks_First_And_No_Keeps_The_Entry)
{
    Show_With(Distinct_Values(1));
    QListWidget* list = Dialog->Slave[0].LB_List_Devices;

    // No row is selected after loading, so the click has nothing to remove and must not ask.
    QTest::mouseClick(Dialog->Slave[0].Btn_Remove_Dev, Qt::LeftButton);
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_EQ(Entries(list), (QStringList{"3", "17", "250"}));

    list->setCurrentRow(1);
    Answer(false);
    QTest::mouseClick(Dialog->Slave[0].Btn_Remove_Dev, Qt::LeftButton);
    // The question names the ID of the current row, 17 at row 1. Answering No leaves that row
    // selected for the next click.
    EXPECT_EQ(Questions(), QStringList{QStringLiteral("Are you sure to cancel the ID Device 17?")});
    EXPECT_EQ(Entries(list), (QStringList{"3", "17", "250"}));

    Answer(true);
    QTest::mouseClick(Dialog->Slave[0].Btn_Remove_Dev, Qt::LeftButton);
    EXPECT_EQ(Entries(list), (QStringList{"3", "250"}));
    EXPECT_EQ(Entries(Dialog->Slave[1].LB_List_Devices), (QStringList{"9", "07"}));
}

TEST_F(Par_Gen_Dialog_Test, Dot_Moves_To_The_Next_Byte_Field_And_Is_Never_Entered)
{
    Show_With(Distinct_Values(1));
    QLineEdit* ip1 = Dialog->E_Ethernet_IP1;
    ip1->setFocus();
    ip1->clear();
    // The dot is not entered: it moves the focus on and selects the next field's text, so the 168
    // typed next replaces the 1 there.
    QTest::keyClicks(ip1, QStringLiteral("192."));
    EXPECT_EQ(ip1->text(), QStringLiteral("192"));
    ASSERT_EQ(QApplication::focusWidget(), Dialog->E_Ethernet_IP2);
    EXPECT_EQ(Dialog->E_Ethernet_IP2->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("168"));
    EXPECT_EQ(Dialog->E_Ethernet_IP2->text(), QStringLiteral("168"));

    // From the last IP byte on to the first mask byte.
    Dialog->E_Ethernet_IP4->setFocus();
    QTest::keyClick(Dialog->E_Ethernet_IP4, '.');
    EXPECT_EQ(QApplication::focusWidget(), Dialog->E_Ethernet_SM1);

    // The last gateway byte and the ID entry fields only swallow it.
    for (QLineEdit* field :
         {Dialog->E_Ethernet_GAT4, Dialog->Slave[0].E_Add_Dev, Dialog->Slave[1].E_Add_Dev}) {
        field->setFocus();
        field->setText(QStringLiteral("12"));
        // With the cursor at the end of 12, the keys .3 give 123 when the dot is swallowed; the
        // focus must not move either.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral(".3"));
        EXPECT_EQ(field->text(), QStringLiteral("123")) << field->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

TEST_F(Par_Gen_Dialog_Test, Wheel_Scrolls_The_Panel_Group_Only_Over_It)
{
    Show_With(Distinct_Values(1));
    QScrollBar* bar = Dialog->CPG->verticalScrollBar();
    // Without a scroll range the checks below would say nothing.
    ASSERT_GT(bar->maximum(), 0);
    const int type_before = Dialog->CB_Device_Type_Type->currentIndex();

    // Sends one wheel event at the middle of the target. A delta of 120 is one notch, and a
    // negative one scrolls down. sendEvent() delivers it before returning, so the bar can be read
    // at once.
    auto turn = [](QWidget* target, int delta) {
        const QPoint at = target->rect().center();
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // A combo box by itself changes its choice on the wheel. Here the group must scroll and the
    // device type stay, or scrolling past would alter a setting.
    turn(Dialog->CB_Device_Type_Type, -120);
    EXPECT_EQ(bar->value(), QApplication::wheelScrollLines() * Collapsible_Panel_Group::Line_Step);
    EXPECT_EQ(Dialog->CB_Device_Type_Type->currentIndex(), type_before);

    // The label and the button lie outside the group, so the bar stays where the first turn left
    // it.
    turn(Dialog->L_SW_Code, -120);
    turn(Dialog->Btn_OK, -120);
    EXPECT_EQ(bar->value(), QApplication::wheelScrollLines() * Collapsible_Panel_Group::Line_Step);

    turn(Dialog->CPG->viewport(), 120);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(Par_Gen_Dialog_Test, Ok_With_A_Failing_Rule_Shows_Its_Message_And_Writes_Nothing)
{
    Par_Gen_Values values = Distinct_Values(1);
    Show_With(values);
    const QByteArray before = File_Bytes();
    // Two rules fail at once: parity 1 beside the stop bits loaded at position 1, and a timeout
    // with a blank in it. One click reports only the first, text 492; once the parity is put
    // right, the timeout's text 497 comes.
    Dialog->Slave[1].CB_Parity->setCurrentIndex(1);
    Dialog->E_Master_TimeOut->setText(QStringLiteral("6 5"));

    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Errors(), QStringList{Texts[492]});
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(File_Bytes(), before);

    Dialog->Slave[1].CB_Parity->setCurrentIndex(0);
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    // value(1) gives an empty string when there is no second message, so the check fails without
    // reading past the end of the list.
    EXPECT_EQ(Errors().value(1), Texts[497]);
    EXPECT_EQ(Dialog->E_Master_TimeOut->text(), QStringLiteral("6 5"));
    EXPECT_EQ(File_Bytes(), before);
}

TEST_F(Par_Gen_Dialog_Test, Ok_Saves_What_The_Controls_Show_And_Closes)
{
    Show();
    Dialog->CB_Device_Type_Type->setCurrentIndex(2);
    Dialog->Slave[0].CB_Baudrate->setCurrentIndex(3);
    Dialog->Slave[1].E_Add_Dev->setText(QStringLiteral("42"));
    QTest::mouseClick(Dialog->Slave[1].Btn_Add_Dev, Qt::LeftButton);
    Dialog->E_Ethernet_IP3->setText(QStringLiteral("77"));
    Dialog->CB_Ethernet_En_GAT->setChecked(true);
    // Taken before OK, as the reference both for the saved bytes and for the next showing.
    const Par_Gen_Values shown = Dialog->Values_From_Controls();

    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(File_Bytes(), Par_Gen_Document_Bytes(shown));

    // The next showing reads back exactly what was saved.
    Dialog->Slave[0].CB_Baudrate->setCurrentIndex(0);
    // The baud rate was changed after closing, so equality below proves that showing reads the
    // file again and does not keep the old state of the controls.
    Show();
    EXPECT_EQ(Dialog->Values_From_Controls(), shown);
    EXPECT_EQ(Entries(Dialog->Slave[1].LB_List_Devices), QStringList{"42"});
}

// The hidden Ethernet panel of device type 0 is neither checked nor
// cleared: its values are saved exactly as they were loaded.
TEST_F(Par_Gen_Dialog_Test, Device_Type_0_Saves_Hidden_Ethernet_Values_Unchanged)
{
    Par_Gen_Values values = Distinct_Values(0);
    // 256 is above a byte and the x below is no number, so these would fail the checks of a
    // visible Ethernet panel.
    values.Ethernet_IP[2] = QStringLiteral("256");
    values.Ethernet_GAT[0] = QStringLiteral("x");
    values.Ethernet_SM[1] = QString(40000, u'9'); // longer than a line edit takes by default
    Show_With(values);
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(File_Bytes().contains("<Ethernet_IP3>256</Ethernet_IP3>"));
    // Reading the file back compares the long mask text as well, so nothing may be cut to a
    // field's length on the way.
    EXPECT_EQ(Read_Par_Gen_File(ParGen_File).Value(), values);

    // The same values on device type 1 are refused.
    Show();
    // Type 1 shows the Ethernet panel and brings its rules into force. Text 500 is the only
    // message, as the first OK gave none.
    Dialog->CB_Device_Type_Type->setCurrentIndex(1);
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Errors(), QStringList{Texts[500]});
    EXPECT_TRUE(Dialog->isVisible());
}

TEST_F(Par_Gen_Dialog_Test, Cancel_And_Close_Box_Write_Nothing_And_The_Next_Showing_Reloads)
{
    const Par_Gen_Values values = Distinct_Values(2);
    Show_With(values);
    const QByteArray before = File_Bytes();
    // One field and one list are changed, so both an unwanted write and a missing reload would be
    // noticed.
    Dialog->E_Master_TimeOut->setText(QStringLiteral("99999"));
    Dialog->Slave[0].LB_List_Devices->clear();
    QTest::mouseClick(Dialog->Btn_Cancel, Qt::LeftButton);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), QDialog::Rejected);
    EXPECT_EQ(File_Bytes(), before);

    Show();
    EXPECT_EQ(Dialog->Values_From_Controls(), values);
    Dialog->CB_Master_Parity->setCurrentIndex(2);
    // Closing the window ends like Cancel: no question about the changed parity and no write.
    Dialog->close();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_TRUE(Errors().isEmpty() && Questions().isEmpty());
    EXPECT_EQ(File_Bytes(), before);
}

TEST_F(Par_Gen_Dialog_Test, A_File_That_Is_Not_Well_Formed_Is_Reported_And_Left_Alone)
{
    Show_With(Distinct_Values(2));
    Dialog->hide();
    const QByteArray broken("<Par_Gen><Device_Type_Type>0</Device_Type_Type>\n<Port_1_Baud>3</Par_Gen>");
    Put_File(broken);
    Show();
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains(QStringLiteral("line 2"))) << Errors()[0].toStdString();
    // The controls keep what the previous showing loaded.
    EXPECT_EQ(Dialog->Values_From_Controls(), Distinct_Values(2));
    // The master second in the stack is the arrangement of type 2, so type 0 from the broken file
    // was not applied.
    EXPECT_EQ(Shown_Stack().value(1), Dialog->CP_Master);
    QTest::mouseClick(Dialog->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(File_Bytes(), broken);
}

TEST_F(Par_Gen_Dialog_Test, A_Failed_Write_Keeps_The_Dialog_Open_With_Its_Values)
{
    Show();
    Dialog->E_Master_TimeOut->setText(QStringLiteral("1234"));
    const Par_Gen_Values shown = Dialog->Values_From_Controls();

    // A folder where the file should go.
    ASSERT_TRUE(QDir().mkdir(ParGen_File));
    // A folder of that name cannot be written as a file, so saving fails although the project
    // folder itself is there.
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_FALSE(Errors()[0].isEmpty());
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->Values_From_Controls(), shown);

    // The project folder gone altogether.
    ASSERT_TRUE(QDir(Project_Dir).removeRecursively());
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    // The count is a total, so the second failure has added one message of its own; the entered
    // values must survive both.
    EXPECT_EQ(Errors().size(), 2);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->Values_From_Controls(), shown);
    EXPECT_FALSE(QFile::exists(ParGen_File));
}

} // namespace
