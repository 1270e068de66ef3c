// The update dialog under QTest: what each channel shows, the remembered
// choices, typing an address, and what an update starts, with the port
// scan, the echo client and the program starter replaced by fakes.
#include "Firmware_Check_Text.h"
#include "LanFlash_Job.h"
#include "Port_Hint.h"
#include "Print_QString.h"
#include "Recording_Messages.h"
#include "Simulated_Wait.h"
#include "Test_Files.h"
#include "UBoot.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <memory>

namespace {

// The number of lines the block holding `part` takes when the rich text
// is laid out `width` pixels wide.
int Lines_Of(const QString& html, const QString& part, int width)
{
    // The application's font is set so that lines are measured with the font the widgets use by
    // default; another font would give other breaks.
    QTextDocument document;
    document.setDefaultFont(QApplication::font());
    document.setHtml(html);
    document.setTextWidth(width);
    (void)document.size(); // lays the document out
    // The first block containing the part decides. A part that is absent, or split over two
    // blocks, gives 0, so a check for exactly 1 line also fails when the text is missing.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text().contains(part))
            return block.layout()->lineCount();
    return 0;
}

// One call of the replaced program starter, with its parameters kept as they came, so that tests
// can compare them after the click has returned.
struct Started
{
    QString program;
    QStringList arguments;
    int tipo;
};

// A device behind the echo interface that always answers, or never does,
// on the simulated clock of the wait, so that a silent device costs no real time.
class Fake_Echo : public Echo_Client
{
public:
    // The order matters: the host and the button's state are recorded first, then the test's hook
    // runs, and the outcome is decided last. A hook thus acts while the dialog is still waiting
    // for its answer. update_button must be set before the first call, since it is used without a
    // check.
    Echo_Outcome Ping(const QString& host, const QByteArray&, int timeout_ms, Event_Wait& wait) override
    {
        hosts << host;
        update_enabled_while_asked = update_button->isEnabled();
        if (during_ping)
            during_ping();
        // A refusal returns before any pause, but after the host was recorded. A test with pings
        // forbidden therefore still sees that the device was asked for.
        if (!permitted) {
            Echo_Outcome refused;
            refused.Error = QStringLiteral("no ICMP socket: Permission denied (datagram)");
            return refused;
        }
        // An answer takes 5 ms of the wait's clock, silence the whole timeout. Going through the
        // wait that was passed in also lets the window's queued events run, which the tests of the
        // running check depend on.
        wait.Pause(answers ? 5 : timeout_ms);
        Echo_Outcome out;
        out.Ok = true;
        // Ok is true for a silent device too. The zero byte count alone tells it from one that
        // answered with 1024 bytes, so the dialog has to look at the count as well.
        out.Bytes_Received = answers ? 1024 : 0;
        return out;
    }

    bool Pings_Permitted() override { return permitted; }

    bool answers = true;
    bool permitted = true; // false: this user may not send pings at all
    QStringList hosts;
    QWidget* update_button = nullptr;
    bool update_enabled_while_asked = true;
    std::function<void()> during_ping; // what the user does while the device is asked
};

// Runs the real dialog with its side effects led into members of the fixture. A test sets the
// inputs (ports, echo, program_end, chosen_file, the recorder's answers), clicks a button, then
// reads what was recorded. The replaced functions read these members at the time of the call, so
// an input changed between two clicks counts for the second one.
class Update_Dialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The dialog works on global variables, so each test starts by resetting them and then
        // fills in texts, folders and project. Set_Files() takes no arguments and is called after
        // the folders are set, as it can only work from such globals.
        Reset_Application_State();
        Load_Default_Texts();
        SW_Code = SW_Code_Text;
        Exe_Dir = folder.path();
        Data_Dir = Exe_Dir;
        Master_Dir = Exe_Dir + QStringLiteral("/MASTER");
        Projects_Dir = Exe_Dir + QStringLiteral("/PROJECTS");
        Project_Name = QStringLiteral("Plant A");
        Project_Dir = Projects_Dir + QStringLiteral("/Plant A");
        Set_Files();
        // The maker's firmware files, as a user has them after the first update.
        ASSERT_TRUE(QDir().mkpath(Master_Dir));
        for (const char* name : {"sim48270.sim", "Sim48270K.sim"})
            ASSERT_TRUE(Put_File(Master_Dir + QLatin1Char('/') + name, QByteArray(1000, 'f')));

        boot = std::make_unique<TFBoot>();
        // The proposed folder is ignored and only the title and the name filter are recorded,
        // joined by " | " so that one search covers both.
        boot->Choose_File = [this](const QString& title, const QString&, const QString& filter) {
            choose_titles << title + QStringLiteral(" | ") + filter;
            return chosen_file;
        };
        boot->Start_Program = [this](const QString& program, const QStringList& arguments,
                                     int tipo) -> Result<Program_End> {
            started.append({program, arguments, tipo});
            // The status line is read here, inside the call, because the dialog changes or hides
            // it once the updater has ended. An invisible line is recorded as empty text.
            status_while_started =
                boot->L_Update_Status->isVisible() ? boot->L_Update_Status->text() : QString();
            return program_end;
        };
        boot->Messages = &recorder;
        boot->Com_Ports = [this] { return ports; };
        // Possible only now that the dialog exists, and needed before any update by Ethernet,
        // since the fake reads the button during the check.
        echo.update_button = boot->Btn_Update;
        boot->Ping_Env = {&echo, &ping_wait};
    }

    void TearDown() override { Reset_Application_State(); }

    // The channel is set first because showing lays out the panels for it. The window is made
    // active so that a control really gets the keyboard focus, which Type() relies on.
    void Show(int form_type)
    {
        boot->Form_Type = form_type;
        boot->show();
        QApplication::setActiveWindow(boot.get());
    }

    // show() on a visible window sends no new show event, so the dialog is hidden first. Without
    // that, texts, port list and remembered choices would not be taken again. Hiding a dialog not
    // yet shown does no harm, so this also serves as the first showing.
    void Reopen(int form_type)
    {
        boot->hide();
        Show(form_type);
    }

    // Keys go where a user's typing goes: to the control that has the focus.
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            // The focus is looked up anew for each character, because a "." may have moved it to
            // the next field. In "192.168" the "1" after the dot must go to the second field.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.toLatin1());
        }
    }

    void Set_Address(const QString& a, const QString& b, const QString& c, const QString& d)
    {
        boot->E_IP[0]->setText(a);
        boot->E_IP[1]->setText(b);
        boot->E_IP[2]->setText(c);
        boot->E_IP[3]->setText(d);
    }

    QStringList Address_Fields() const
    {
        QStringList out;
        for (QLineEdit* edit : boot->E_IP)
            out << edit->text();
        return out;
    }

    // The dialog's own controls in the order Tab visits them, from first on.
    QList<QWidget*> Tab_Order(QWidget* first) const
    {
        // The focus chain also holds widgets that are not of interest here, such as the inner
        // parts of a combo box. Only these ten controls are kept, so the expected lists stay
        // short.
        const QList<QWidget*> known{
            boot->CB_COM_Port, boot->Btn_COM_List, boot->E_IP[0],           boot->E_IP[1],
            boot->E_IP[2],     boot->E_IP[3],      boot->CB_Update_Options, boot->CB_Update_Option_Read_Back,
            boot->Btn_Cancel,  boot->Btn_Update};
        QList<QWidget*> order;
        QWidget* w = first;
        // The chain is a ring. The walk ends when it is back at the start or when all ten controls
        // are found, and the body runs once before the test, as w equals first at the beginning.
        do {
            if (known.contains(w) && !order.contains(w))
                order << w;
            w = w->nextInFocusChain();
        } while (w != first && order.size() < known.size());
        return order;
    }

    QString Job_File() const { return Exe_Dir + QStringLiteral("/LanFlash.xml"); }

    QTemporaryDir folder;
    std::unique_ptr<TFBoot> boot;
    QStringList ports{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    Fake_Echo echo;
    Simulated_Wait ping_wait{User_Input::Taken};
    QList<Started> started;
    Program_End program_end;      // how each started updater ends
    QString status_while_started; // the line under the buttons while it ran
    Recording_Messages recorder;
    // A reference to the recorder's own list, so it must be declared after the recorder. Clearing
    // messages clears what the recorder has seen.
    std::vector<Recording_Messages::Entry>& messages = recorder.Seen;
    QString chosen_file;       // what the file chooser gives (empty: cancelled)
    QStringList choose_titles; // how it was asked for
};

TEST_F(Update_Dialog, Each_Channel_Shows_Its_Panels_Texts_And_Focus)
{
    // With no remembered address the fields keep their "0", which the last check of this test
    // expects.
    Last_IP_Address.clear();
    for (const int form_type : {0, 1}) {
        SCOPED_TRACE(form_type);
        Reopen(form_type);
        const bool serial = form_type == 0;
        // The heights are the sums of the stacked parts: 69 + 51 + 72 + 40 = 232 for serial and 69
        // + 49 + 72 + 40 = 230 for Ethernet. A change to one panel's height has to be made here
        // and in the geometry checks below.
        EXPECT_EQ(boot->size(), QSize(449, serial ? 232 : 230));
        EXPECT_EQ(boot->windowTitle(), serial ? QStringLiteral("Update Device by Serial")
                                              : QStringLiteral("Update Device by Ethernet (UDP)"));
        EXPECT_EQ(boot->L_SW_Desc->text(), serial ? QStringLiteral("Update Device Using the Serial Port")
                                                  : QStringLiteral("Update Device Using the Ethernet Port"));
        EXPECT_EQ(boot->L_SW_Code->text(), QStringLiteral("ZE48270"));
        EXPECT_EQ(boot->P_Serial->isVisible(), serial);
        EXPECT_EQ(boot->P_IP_Address->isVisible(), !serial);
        EXPECT_TRUE(boot->P_Options->isVisible());

        // Panels stacked from the title band down, the bottom band last.
        QWidget* channel = serial ? boot->P_Serial : boot->P_IP_Address;
        EXPECT_EQ(channel->geometry(), QRect(0, 69, 449, serial ? 51 : 49));
        EXPECT_EQ(boot->P_Options->geometry(), QRect(0, 69 + channel->height(), 449, 72));
        // The band starts 40 above the lower edge, at 192 or 190, which is where the options panel
        // ends. A gap or an overlap between the two would show here.
        EXPECT_EQ(boot->P_Button->geometry(), QRect(0, boot->height() - 40, 449, 40));

        QWidget* first = serial ? static_cast<QWidget*>(boot->CB_COM_Port) : boot->E_IP[0];
        EXPECT_EQ(boot->focusWidget(), first);
        const QList<QWidget*> serial_controls{boot->CB_COM_Port, boot->Btn_COM_List};
        const QList<QWidget*> ip_controls{boot->E_IP[0], boot->E_IP[1], boot->E_IP[2], boot->E_IP[3]};
        const QList<QWidget*> rest{boot->CB_Update_Options, boot->CB_Update_Option_Read_Back,
                                   boot->Btn_Cancel, boot->Btn_Update};
        // The hidden channel's controls stay in the chain but come last, after the buttons. Since
        // the order is taken from the first visible control on, a hidden control in between would
        // show up as a wrong position.
        EXPECT_EQ(Tab_Order(first),
                  serial ? serial_controls + rest + ip_controls : ip_controls + rest + serial_controls);

        QStringList entries;
        for (int i = 0; i < boot->CB_Update_Options->count(); ++i)
            entries << boot->CB_Update_Options->itemText(i);
        EXPECT_EQ(entries, (QStringList{"Firmware + Configuration", "Firmware", "Configuration"}));
        EXPECT_EQ(boot->CB_Update_Options->currentText(), QStringLiteral("Firmware + Configuration"));
        EXPECT_EQ(boot->CB_Update_Option_Read_Back->text(), QStringLiteral("Read Back"));
        EXPECT_TRUE(boot->CB_Update_Option_Read_Back->isChecked());
        EXPECT_EQ(boot->Btn_Cancel->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(boot->Btn_Update->text(), QStringLiteral("Execute Update Firmware"));
        EXPECT_EQ(boot->E_IP[3]->toolTip(), QStringLiteral("Insert fourth byte of IP Address"));
        EXPECT_EQ(boot->Btn_Update->toolTip(), QStringLiteral("Start the update of Device"));
    }
    // Checked after the Ethernet showing: the serial panel's texts are set even though the panel
    // is hidden by then.
    EXPECT_EQ(boot->L_COM_Port->text(), QStringLiteral("Select the COM port for the Update"));
    EXPECT_EQ(boot->Btn_COM_List->toolTip(), QStringLiteral("Update COM Ports List"));
    EXPECT_EQ(Address_Fields(), (QStringList{"0", "0", "0", "0"}));
}

TEST_F(Update_Dialog, Texts_Are_Taken_Again_At_Every_Showing)
{
    Show(0);
    boot->hide();
    // The texts are changed while the dialog is hidden and the same object is shown again, so
    // texts set once in the constructor would fail here. Option 2 selects the third entry, whose
    // text is number 1017.
    Texts[1017] = QStringLiteral("Konfiguration");
    Texts[1001] = QStringLiteral("Serielle Schnittstelle");
    Update_Option = 2;
    Show(0);
    EXPECT_EQ(boot->CB_Update_Options->currentText(), QStringLiteral("Konfiguration"));
    EXPECT_EQ(boot->L_SW_Desc->text(), QStringLiteral("Serielle Schnittstelle"));
}

TEST_F(Update_Dialog, Port_List_Is_Filled_At_Showing_And_By_The_Button)
{
    Show(0);
    QStringList listed;
    for (int i = 0; i < boot->CB_COM_Port->count(); ++i)
        listed << boot->CB_COM_Port->itemText(i);
    EXPECT_EQ(listed, ports);
    EXPECT_EQ(boot->CB_COM_Port->currentText(), QStringLiteral("ttyS0"));

    // The new scan replaces the old entries and is not added to them: two ports before, one after.
    ports = QStringList{QStringLiteral("ttyACM3")};
    QTest::mouseClick(boot->Btn_COM_List, Qt::LeftButton);
    EXPECT_EQ(boot->CB_COM_Port->count(), 1);
    EXPECT_EQ(boot->CB_COM_Port->currentText(), QStringLiteral("ttyACM3"));

    // A scan that finds nothing is not an error. The box becomes empty, without a leftover text,
    // and no message is shown.
    ports.clear();
    QTest::mouseClick(boot->Btn_COM_List, Qt::LeftButton);
    EXPECT_EQ(boot->CB_COM_Port->count(), 0);
    EXPECT_EQ(boot->CB_COM_Port->currentText(), QString());
    EXPECT_TRUE(messages.empty());
}

TEST_F(Update_Dialog, Choices_Are_Remembered_By_An_Update_Not_By_Cancel)
{
    Show(0);
    boot->CB_Update_Options->setCurrentIndex(2);
    boot->CB_Update_Option_Read_Back->setChecked(false);
    QTest::mouseClick(boot->Btn_Cancel, Qt::LeftButton);
    EXPECT_FALSE(boot->isVisible());
    // The two controls were changed, but the global choices still have their starting values. The
    // next showing then sets the controls back from these globals.
    EXPECT_EQ(Update_Option, 0);
    EXPECT_TRUE(Read_Back);
    EXPECT_TRUE(started.isEmpty());

    Show(0);
    EXPECT_EQ(boot->CB_Update_Options->currentText(), QStringLiteral("Firmware + Configuration"));
    EXPECT_TRUE(boot->CB_Update_Option_Read_Back->isChecked());

    boot->CB_Update_Options->setCurrentIndex(2);
    boot->CB_Update_Option_Read_Back->setChecked(false);
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    EXPECT_TRUE(boot->isVisible()) << "the dialog stays open after an update";
    EXPECT_EQ(Update_Option, 2);
    EXPECT_FALSE(Read_Back);
    ASSERT_EQ(started.size(), 1);
    // The four entries after the port say what to do. Option 2 without read-back leaves only the
    // third one set, while option 0 with read-back gives FW, FR, PW, PR, as the test of the seven
    // arguments shows.
    EXPECT_EQ(started[0].arguments.mid(1, 4), (QStringList{"NO", "NO", "PW", "NO"}));

    // The choices survive this time because the update stored them; the same steps after Cancel
    // gave the first entry and a checked box.
    Reopen(0);
    EXPECT_EQ(boot->CB_Update_Options->currentText(), QStringLiteral("Configuration"));
    EXPECT_FALSE(boot->CB_Update_Option_Read_Back->isChecked());
}

// Whatever the folder names and the port, the updater gets seven list
// entries with the exact paths; nothing is parsed by a shell.
TEST_F(Update_Dialog, Serial_Update_Starts_The_Updater_With_Seven_Arguments)
{
    struct Case
    {
        const char* name;
        QStringList ports;
        QString typed_port; // typed into the box when not empty
        QString project;
        QString expected_port;
    };
    const Case cases[] = {
        {"listed port", {"ttyUSB0", "ttyUSB1"}, {}, "Plant A", "/dev/ttyUSB0"},
        {"typed path", {"ttyS0"}, "/tmp/plexor-device/ttySIM0", "Plant A", "/tmp/plexor-device/ttySIM0"},
        {"typed name", {}, "ttyACM0", "x", "/dev/ttyACM0"},
        {"no port at all", {}, {}, "x", ""},
        {"quotes", {"ttyS0"}, {}, "say \"hi\" 'there'", "/dev/ttyS0"},
        {"command substitution", {"ttyS0"}, {}, "$(touch pwned); `id`", "/dev/ttyS0"},
        {"leading dash", {"ttyS0"}, {}, "-rf --help", "/dev/ttyS0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        // The ports must be in place before Reopen(), which scans them. The project folder is set
        // afresh for each case too, because the last argument is built from it.
        ports = c.ports;
        Project_Dir = Projects_Dir + QLatin1Char('/') + c.project;
        Reopen(0);
        if (!c.typed_port.isEmpty()) {
            boot->CB_COM_Port->setFocus();
            // Everything in the box is selected first, so the typed text replaces the proposed
            // port. Otherwise "ttyS0" would stay in front of or behind the typed path.
            boot->CB_COM_Port->lineEdit()->selectAll();
            QTest::keyClicks(boot->CB_COM_Port->lineEdit(), c.typed_port);
        }
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].program, folder.path() + QStringLiteral("/Ser_48270_Update"));
        EXPECT_EQ(started[0].tipo, 0);
        // A bare name gets "/dev/" in front, a typed path starting with "/" does not. Without any
        // port the updater is still started, with an empty first argument, so the other six keep
        // their places. The folder name appears unquoted and unescaped inside the last entry.
        EXPECT_EQ(
            started[0].arguments,
            (QStringList{c.expected_port, "FW", "FR", "PW", "PR", folder.path() + "/MASTER/sim48270.sim",
                         folder.path() + "/PROJECTS/" + c.project + "/bin/bank.bin"}));
    }
}

TEST_F(Update_Dialog, Typing_An_Address_Fills_The_Four_Fields)
{
    Show(1);
    // Type() sends keys to whatever has the focus, so the test stops here if that is not the first
    // field.
    ASSERT_EQ(QApplication::focusWidget(), boot->E_IP[0]);
    // The "0" each field shows is replaced, the dots move on and are never
    // entered, and a dot in the last field is dropped.
    Type(QStringLiteral("192.168.2.205."));
    // Traced: "192" replaces the first "0", the dot moves on, and so forth; the final dot finds no
    // further field, so "205" and the focus stay.
    EXPECT_EQ(Address_Fields(), (QStringList{"192", "168", "2", "205"}));
    EXPECT_EQ(QApplication::focusWidget(), boot->E_IP[3]);

    // Letters are not refused by the fields; the reachability check fails on them.
    boot->E_IP[1]->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("ab"));
    // The result is "ab" and not "168ab": entering a field by Tab selects its content, so typing
    // replaces it.
    EXPECT_EQ(boot->E_IP[1]->text(), QStringLiteral("ab"));
}

TEST_F(Update_Dialog, Remembered_Address_Is_Shown_Only_When_It_Splits)
{
    struct Case
    {
        const char* name;
        QString remembered;
        QStringList shown;
    };
    const Case cases[] = {
        {"valid address with blanks", " 10 . 1.2 .3 ", {"10", "1", "2", "3"}},
        {"byte above 255", "192.168.2.256", {"7", "7", "7", "7"}},
        {"only two dots", "10.1.2", {"7", "7", "7", "7"}},
        {"empty", "", {"7", "7", "7", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set_Address("7", "7", "7", "7");
        Last_IP_Address = c.remembered;
        Reopen(1);
        EXPECT_EQ(Address_Fields(), c.shown);
    }
}

TEST_F(Update_Dialog, Ethernet_Update_When_The_Device_Answers)
{
    // Differs from the address entered below, so the later check proves that the update stored the
    // new one and did not just keep the old.
    Last_IP_Address = QStringLiteral("10.0.0.1");
    Show(1);
    Set_Address("192", "168", "2", "205");
    boot->CB_Update_Options->setCurrentIndex(1);
    boot->CB_Update_Option_Read_Back->setChecked(false);
    // An event of the window queued while the device is asked runs before
    // the check has ended.
    bool event_ran_during_check = false;
    echo.during_ping = [&] {
        // The timer of 0 ms only queues the call. It notes true only if the Update button is
        // disabled when it runs, so running late, after the check has enabled the button again,
        // would leave the flag false.
        QTimer::singleShot(0, boot.get(), [&] { event_ran_during_check = !boot->Btn_Update->isEnabled(); });
    };
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);

    EXPECT_EQ(echo.hosts.value(0), QStringLiteral("192.168.2.205"));
    EXPECT_FALSE(echo.update_enabled_while_asked) << "no second update while the first is checked";
    EXPECT_TRUE(event_ran_during_check) << "the window keeps handling its messages during the check";
    EXPECT_TRUE(boot->Btn_Update->isEnabled());
    EXPECT_EQ(boot->ping_res, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Last_IP_Address, QStringLiteral("192.168.2.205"));
    EXPECT_EQ(Update_Option, 1);
    EXPECT_FALSE(Read_Back);

    // The expected bytes come from LanFlash_Job_Bytes() itself. This test therefore checks which
    // values the dialog puts into the job, not how the file is laid out.
    LanFlash_Job_Input job;
    job.IP_Address = QStringLiteral("192.168.2.205");
    job.Operation = 1;
    job.Read_Back = false;
    job.Master_Dir = Master_Dir;
    job.Project_Dir = Project_Dir;
    QFile file(Job_File());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), LanFlash_Job_Bytes(job));

    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, folder.path() + QStringLiteral("/LanFlash"));
    // No arguments are passed; address, operation and folders reach this updater through the job
    // file, which must be written before it is started.
    EXPECT_EQ(started[0].arguments, QStringList());
    EXPECT_EQ(started[0].tipo, 0);
    EXPECT_TRUE(boot->isVisible());
}

// A device that does not answer, or an address that cannot be pinged:
// a message, nothing written, started or remembered.
TEST_F(Update_Dialog, Ethernet_Update_Refused)
{
    struct Case
    {
        const char* name;
        bool answers;
        QStringList address;
        Recording_Messages::Entry::Kind icon;
        QString text;
        int ping_res;
        bool pinged;
        bool permitted = true;
    };
    const Case cases[] = {
        {"silent device",
         false,
         {"192", "168", "2", "205"},
         Recording_Messages::Entry::Warning,
         "Device Not Found!",
         2,
         true},
        {"byte above 255",
         true,
         {"192", "168", "2", "256"},
         Recording_Messages::Entry::Error,
         "Error!!! Check the Ip Address",
         0,
         false},
        {"letters",
         true,
         {"192", "abc", "2", "1"},
         Recording_Messages::Entry::Error,
         "Error!!! Check the Ip Address",
         0,
         false},
        {"empty byte",
         true,
         {"192", "", "2", "1"},
         Recording_Messages::Entry::Error,
         "Error!!! Check the Ip Address",
         0,
         false},
        // Not the address's fault: says so, and how to allow pings.
        {"pings not permitted",
         true,
         {"127", "0", "0", "1"},
         Recording_Messages::Entry::Error,
         "<p>Pings are not permitted for this user, so the device cannot be checked. To allow them, run as "
         "root:</p><p style=\"white-space:pre\">sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"</p>",
         0,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records of the previous case are cleared, since exactly one message is expected per
        // case and hosts must show whether this case asked the device.
        messages.clear();
        echo.hosts.clear();
        echo.answers = c.answers;
        echo.permitted = c.permitted;
        Last_IP_Address = QStringLiteral("10.0.0.1");
        Reopen(1);
        // Set after Reopen(), because showing fills the fields with the remembered 10.0.0.1.
        Set_Address(c.address[0], c.address[1], c.address[2], c.address[3]);
        boot->CB_Update_Options->setCurrentIndex(2);
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        // A malformed address is refused before any echo request. The missing permission is found
        // out by trying, so there the host is recorded although the update is refused.
        EXPECT_EQ(echo.hosts.isEmpty(), !c.pinged);
        // The first case leaves 2 behind and the next ones expect 0, so the result of an earlier
        // check must be cleared even when no request is sent.
        EXPECT_EQ(boot->ping_res, c.ping_res);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].What, c.icon);
        EXPECT_EQ(messages[0].Text, c.text);
        EXPECT_EQ(Last_IP_Address, QStringLiteral("10.0.0.1"));
        // Entry 2 was chosen in the box, but a refused update stores neither the choice nor the
        // address.
        EXPECT_EQ(Update_Option, 0);
        EXPECT_FALSE(QFile::exists(Job_File()));
        EXPECT_TRUE(started.isEmpty());
    }
}

// Window messages are handled during the check, so the user may cancel it:
// an answer that comes afterwards starts nothing.
TEST_F(Update_Dialog, Cancel_During_The_Check_Starts_Nothing)
{
    Last_IP_Address = QStringLiteral("10.0.0.1");
    Show(1);
    Set_Address("127", "0", "0", "1");
    // The Cancel click happens inside the Update click, which is still waiting for the fake to
    // return. The fake then reports an answer, so the dialog has to notice by itself that it was
    // closed before it goes on to the job file and the updater.
    echo.during_ping = [this] {
        EXPECT_TRUE(boot->Btn_Cancel->isEnabled());
        QTest::mouseClick(boot->Btn_Cancel, Qt::LeftButton);
    };
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    EXPECT_FALSE(boot->isVisible());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Last_IP_Address, QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(QFile::exists(Job_File()));
}

TEST_F(Update_Dialog, Job_File_That_Cannot_Be_Written_Starts_Nothing)
{
    // A folder at the file's path makes opening it for writing fail for every user, also for root,
    // whom missing write permission would not stop.
    ASSERT_TRUE(QDir().mkpath(Job_File())); // a folder where the file should go
    Show(1);
    Set_Address("127", "0", "0", "1");
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].What, Recording_Messages::Entry::Error);
    // Only the path at the beginning is compared, because the rest is the system's own message and
    // may differ between systems.
    EXPECT_TRUE(messages[0].Text.startsWith(Job_File())) << messages[0].Text.toStdString();
    EXPECT_TRUE(started.isEmpty());
    // The device answered, so the address and the choices are remembered.
    EXPECT_EQ(Last_IP_Address, QStringLiteral("127.0.0.1"));
}

TEST_F(Update_Dialog, The_Check_Shows_A_Busy_Cursor_And_Names_The_Address)
{
    Show(1);
    Set_Address("192", "168", "2", "205");
    QString status;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The line and the cursor are sampled from within the check, as both are gone when the click
    // returns. If no busy cursor is set, the arrow stays in the variable and the comparison below
    // fails.
    echo.during_ping = [&] {
        status = boot->L_Update_Status->isVisible() ? boot->L_Update_Status->text() : QString();
        if (const QCursor* busy = QApplication::overrideCursor())
            cursor = busy->shape();
    };
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    EXPECT_EQ(status, QStringLiteral("Checking that the device at 192.168.2.205 answers..."));
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor stays after the check";
    EXPECT_EQ(status_while_started,
              QStringLiteral("Updating the device at 192.168.2.205 through Ethernet..."));
    // After an updater that ended well the line is hidden again and the dialog is back to its
    // plain height of 230.
    EXPECT_TRUE(boot->L_Update_Status->isHidden());
    EXPECT_EQ(boot->size(), QSize(449, 230));
}

// Under the buttons: nothing after an updater that ended well, else which
// program failed and what it reported; the next showing starts clean.
TEST_F(Update_Dialog, An_Updater_That_Did_Not_End_Well_Is_Named_Under_The_Buttons)
{
    // Builds one way an updater can end. The wait is fixed at 150000 ms, which the case that is
    // still running expects to read as "150 s".
    auto end = [](Program_End_Kind how, int status, int signal, const char* line) {
        Program_End e;
        e.How = how;
        e.Exit_Status = status;
        e.Signal = signal;
        e.Waited_Ms = 150000;
        e.Last_Line = QString::fromUtf8(line);
        return e;
    };
    // An empty shown text means the line must be hidden. A text ending in an opened paragraph is
    // only the beginning of what is expected; the others must match in full.
    struct Case
    {
        const char* name;
        int form_type;
        Program_End program_end;
        QString shown;
    };
    const Program_End_Kind exited = Program_End_Kind::Exited;
    // The same status has a different meaning for each program: 3 is a port that could not be
    // opened for the serial updater, but an early stop for LanFlash. A status without a text of
    // its own, such as 42, is shown as a number. The last line is added only after a failure and
    // only when there is one, so "sequence ended" after a success is not shown.
    const Case cases[] = {
        {"serial success", 0, end(exited, 0, 0, "sequence ended"), ""},
        {"serial bad command line", 0, end(exited, 2, 0, "unknown operation XX"),
         "Ser_48270_Update failed: bad command line.\nIt reported: unknown operation XX"},
        {"serial port not opened", 0, end(exited, 3, 0, ""),
         "Ser_48270_Update failed: the serial port could not be opened."},
        // Followed by the hint in the text table's language (Port_Hint_Test has its cases).
        {"serial permission", 0, end(exited, 4, 0, "Permission denied: /dev/ttyS0"),
         "Ser_48270_Update failed: no permission to open the serial port.<br>It reported: Permission denied: "
         "/dev/ttyS0<p style=\"margin:0\">"},
        {"serial stage error", 0, end(exited, 5, 0, "INIT: Device Not Found"),
         "Ser_48270_Update failed: a stage ended in error.\nIt reported: INIT: Device Not Found"},
        {"serial read-back", 0, end(exited, 6, 0, ""),
         "Ser_48270_Update failed: the read-back differed from what was written."},
        {"serial unknown status", 0, end(exited, 42, 0, ""), "Ser_48270_Update failed: exit status 42."},
        {"serial crash", 0, end(Program_End_Kind::Crashed, 0, SIGSEGV, "writing block 12"),
         "Ser_48270_Update stopped unexpectedly (Segmentation fault).\nIt reported: writing block 12"},
        {"serial outlived the wait", 0, end(Program_End_Kind::Still_Running, 0, 0, "writing"),
         "Ser_48270_Update is still running after 150 s; the configurator no longer waits for it."},
        {"ethernet success", 1, end(exited, 0, 0, ""), ""},
        {"ethernet job failed", 1, end(exited, 1, 0, "operation 2 (bankK1.bin): no reply from 127.0.0.1"),
         "LanFlash failed: the update failed.\nIt reported: operation 2 (bankK1.bin): no reply from "
         "127.0.0.1"},
        {"ethernet bad command line", 1, end(exited, 2, 0, ""), "LanFlash failed: bad command line."},
        {"ethernet closed early", 1, end(exited, 3, 0, ""),
         "LanFlash failed: it was stopped before the update had ended."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program_end = c.program_end;
        Reopen(c.form_type);
        const QSize size_before = boot->size();
        // Needed for the Ethernet cases, where the address must be valid for the updater to be
        // started at all; the serial cases do not use it.
        Set_Address("127", "0", "0", "1");
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        ASSERT_FALSE(started.isEmpty());
        EXPECT_FALSE(status_while_started.isEmpty()) << "a busy line while the updater runs";
        EXPECT_EQ(boot->L_Update_Status->isHidden(), c.shown.isEmpty());
        if (c.shown.endsWith(QStringLiteral("<p style=\"margin:0\">"))) {
            // The advice that follows is checked only for its marks: text that must not wrap, and
            // a command starting with sudo.
            EXPECT_TRUE(boot->L_Update_Status->text().startsWith(c.shown))
                << boot->L_Update_Status->text().toStdString();
            EXPECT_TRUE(boot->L_Update_Status->text().contains(QStringLiteral("white-space:pre")));
            EXPECT_TRUE(boot->L_Update_Status->text().contains(QStringLiteral("sudo ")));
        } else if (!c.shown.isEmpty()) {
            EXPECT_EQ(boot->L_Update_Status->text(), c.shown);
            // The line lies under the buttons, wholly inside the grown dialog.
            EXPECT_GE(boot->L_Update_Status->y(), boot->P_Button->geometry().bottom());
            EXPECT_TRUE(boot->rect().contains(boot->L_Update_Status->geometry()));
        } else {
            EXPECT_EQ(boot->size(), size_before);
        }
        EXPECT_TRUE(messages.empty());
    }
    // The last case left an error and a taller dialog, so this showing proves that both the text
    // and the added height are taken back.
    Reopen(0);
    EXPECT_TRUE(boot->L_Update_Status->isHidden());
    EXPECT_EQ(boot->size(), QSize(449, 232));
}

// The command that allows pings never breaks, however narrow the box.
TEST_F(Update_Dialog, Ping_Command_Stays_Whole_On_One_Line)
{
    const QString command = QStringLiteral("sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"");
    for (int width : {600, 300, 120}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(Lines_Of(TFBoot::Ping_Permission_Text(), command, width), 1);
        // Measured at 120 in each round, because at 600 the sentence may well fit on one line.
        // That it wraps there shows that the command's single line is due to its own style and not
        // to a lack of wrapping in the whole text.
        EXPECT_GT(Lines_Of(TFBoot::Ping_Permission_Text(), QStringLiteral("Pings are not permitted"), 120), 1)
            << "the sentence wraps";
    }
}

// A permission hint under the buttons: each command on one line, and the
// dialog as wide as the widest command.
TEST_F(Update_Dialog, Permission_Hint_Keeps_Commands_Whole)
{
    // A device whose mode gives the group nothing, in line with Group_Grants being false. The
    // advice is built from these values alone, so the test needs no real port and does not depend
    // on the user's groups.
    const QString advice = Port_Permission_Advice(
        [] {
            Device_Access a;
            a.Path = QStringLiteral("/dev/ttyUSB0");
            a.Group = QStringLiteral("dialout");
            a.Group_Grants = false;
            a.Owner = QStringLiteral("root");
            a.Mode = QStringLiteral("crw-------");
            return a;
        }(),
        Configurator_Port_Hint_Texts());
    Show(0);
    // Called directly, without an update. The commands are passed separately from the text, since
    // the dialog widens for exactly the lines named there.
    boot->Show_Status(Advice_Html(advice), true, Advice_Commands(advice));
    // Without this check an empty list would skip the loop below and the test would pass without
    // having compared anything.
    ASSERT_FALSE(Advice_Commands(advice).isEmpty());
    for (const QString& command : Advice_Commands(advice)) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_EQ(Lines_Of(boot->L_Update_Status->text(), command, boot->L_Update_Status->width()), 1);
        // One line alone is not enough: a line that must not break could still run past the
        // label's edge, so its width in pixels is compared too.
        EXPECT_LE(boot->L_Update_Status->fontMetrics().horizontalAdvance(command),
                  boot->L_Update_Status->width());
    }
    EXPECT_TRUE(boot->rect().contains(boot->L_Update_Status->geometry()));
    EXPECT_EQ(boot->P_Button->width(), boot->width()) << "the bands span the widened dialog";
}

// The maker's firmware before an update: a missing or unusable file is
// named with its folder and can be chosen; the chosen file is checked and
// copied into MASTER only when the user agrees.
TEST_F(Update_Dialog, Firmware_Is_Checked_Before_The_Updater_Starts)
{
    QTemporaryDir downloads;
    // The name differs from both names used in MASTER, so a copy that kept the chosen file's name
    // would be noticed.
    const QString good = downloads.filePath("fw.sim");
    const QString empty = downloads.filePath("empty.sim");
    ASSERT_TRUE(Put_File(good, QByteArray(500, 'g')));
    ASSERT_TRUE(Put_File(empty, {}));
    // Each channel has its own firmware file, and the names differ by more than the "K": on Linux
    // the capital "S" counts as well.
    const QString serial = Master_Dir + QStringLiteral("/sim48270.sim");
    const QString ethernet = Master_Dir + QStringLiteral("/Sim48270K.sim");
    const QString master = QDir::toNativeSeparators(Master_Dir);
    struct Case
    {
        const char* name;
        int form_type;
        int operation;
        const char* in_master; // nullptr: no file
        std::deque<bool> answers;
        QString chosen;
        bool starts;
        QStringList questions; // the beginning of each question, in order
        QByteArray in_master_after;
    };
    const QByteArray fw(500, 'g');
    const QString missing = "The firmware file sim48270.sim is not in this folder:\n" + master;
    const QString copy =
        "Copy this file as sim48270.sim into the firmware folder?\n" + QDir::toNativeSeparators(good);
    // In the case with the empty chosen file, the first true opens the chooser, the check of
    // empty.sim leads to a new question naming its folder, and false ends it with nothing copied.
    // Replacing an empty file in MASTER asks with a longer sentence, because a file is
    // overwritten.
    const Case cases[] = {
        {"missing, not chosen", 0, 0, nullptr, {false}, {}, false, {missing}, "<none>"},
        {"missing, chooser cancelled", 0, 1, nullptr, {true}, {}, false, {missing}, "<none>"},
        {"missing, chosen and copied", 0, 0, nullptr, {true, true}, good, true, {missing, copy}, fw},
        {"missing, chosen, copy declined",
         0,
         0,
         nullptr,
         {true, false},
         good,
         false,
         {missing, copy},
         "<none>"},
        {"chosen file empty: asked again",
         0,
         0,
         nullptr,
         {true, false},
         empty,
         false,
         {missing, "The firmware file empty.sim in this folder is empty:\n"
                       + QDir::toNativeSeparators(downloads.path())},
         "<none>"},
        {"empty in master, replaced when agreed",
         0,
         0,
         "",
         {true, true},
         good,
         true,
         {"The firmware file sim48270.sim in this folder is empty:\n" + master,
          "Copy this file as sim48270.sim into the firmware folder? It replaces the file there, which cannot "
          "be "
          "used.\n"
              + QDir::toNativeSeparators(good)},
         fw},
        {"configuration only needs no firmware", 0, 2, nullptr, {}, {}, true, {}, "<none>"},
        {"ethernet: its own file, before the device is asked",
         1,
         1,
         nullptr,
         {false},
         {},
         false,
         {"The firmware file Sim48270K.sim is not in this folder:\n" + master},
         "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.form_type == 1 ? ethernet : serial;
        // Both files are removed, because SetUp() put them there and a case that agreed to the
        // copy leaves one behind. Either would let the next case start without a question.
        QFile::remove(serial);
        QFile::remove(ethernet);
        if (c.in_master) {
            ASSERT_TRUE(Put_File(target, c.in_master));
        }
        messages.clear();
        started.clear();
        choose_titles.clear();
        echo.hosts.clear();
        recorder.Answers = c.answers;
        chosen_file = c.chosen;
        // The operation is chosen after this, since showing sets the box back to the remembered
        // option, which an earlier case that started an update has changed.
        Reopen(c.form_type);
        Set_Address("127", "0", "0", "1");
        boot->CB_Update_Options->setCurrentIndex(c.operation);
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);

        EXPECT_EQ(!started.isEmpty(), c.starts);
        // As the box shows the rich text.
        QStringList asked;
        // Turning the rich text into plain text makes its paragraphs and breaks into line ends, so
        // the expected texts can be written with "\n" and without tags.
        for (const QString& question : recorder.Texts_Of(Recording_Messages::Entry::Question))
            asked << QTextDocumentFragment::fromHtml(question).toPlainText();
        // This must stop the test on a difference, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(asked.size(), c.questions.size()) << asked.join("\n---\n").toStdString();
        for (int i = 0; i < asked.size(); ++i) {
            EXPECT_TRUE(asked[i].startsWith(c.questions[i]))
                << asked[i].toStdString() << "\n  expected: " << c.questions[i].toStdString();
        }
        if (!asked.isEmpty()) {
            // The first question also has to say where the firmware comes from and to end with the
            // folder the file belongs in, on a line of its own.
            EXPECT_TRUE(asked[0].contains("device maker") && asked[0].endsWith("\n" + master))
                << asked[0].toStdString();
            // 60 pixels is far less than the folder's path needs, so it stays on one line only if
            // wrapping is turned off for it.
            EXPECT_EQ(Lines_Of(recorder.Texts_Of(Recording_Messages::Entry::Question)[0], master, 60), 1)
                << "the folder is never broken";
        }
        // A first answer of true means the user agreed to choose, so the chooser must have been
        // opened, with a filter for .sim files. It also holds when the chooser is then cancelled.
        if (c.answers.size() > 0 && c.answers.front()) {
            EXPECT_TRUE(choose_titles.value(0).contains("*.sim")) << choose_titles.join(", ").toStdString();
        }
        EXPECT_EQ(File_Bytes(target),
                  c.in_master_after.isEmpty() && c.in_master ? QByteArray() : c.in_master_after);
        if (c.form_type == 1 && !c.starts) {
            // The firmware is checked before the address is pinged; the other order would make the
            // user wait for a device and then learn that there is nothing to write.
            EXPECT_TRUE(echo.hosts.isEmpty()) << "no device is asked for an update that cannot be written";
        }
        // Each of these outcomes is handled by questions alone. Declining or cancelling is the
        // user's decision and must not bring up an error box afterwards.
        EXPECT_TRUE(recorder.Texts_Of(Recording_Messages::Entry::Error).isEmpty());
    }
}

} // namespace
