/*
 * Tests the update logic without the dialog or a device: reading the device type, building the
 * serial updater's arguments, writing the LanFlash job document and judging a ping. The serial
 * tests turn built arguments into text and back through the splitter, so the two must agree on
 * quoting. The job tests compare XML as text, so spelling and order count. Send_Ping runs against
 * Fake_Echo, which scripts the answers and spends time through the wait object it is handed, and
 * then once against loopback with the real client.
 */
#include "Event_Loop_Wait.h"
#include "Get_Devide_Type.h"
#include "LanFlash_Job.h"
#include "Send_Ping.h"
#include "Serial_Launch.h"
#include "Simulated_Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// WriteOnly empties an existing file, so one path can serve case after case. The file is closed
// when f goes out of scope, before the caller reads it. A failed open ends only this helper, not
// the calling test.
void Write_File(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The text must be exactly 1 or 2: a leading blank, as in " 2", already gives 0, and so does a
// missing file. Both types give 1, so the result is a yes or no and not the type itself.
TEST(Get_DevideType, Only_Exactly_1_Or_2_Means_Ethernet)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* content;
        int expected;
    };
    const Case cases[] = {
        {"<Par_Gen><Device_Type_Type>1</Device_Type_Type></Par_Gen>", 1},
        {"<Par_Gen><Device_Type_Type>2</Device_Type_Type></Par_Gen>", 1},
        {"<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>", 0},
        {"<Par_Gen><Device_Type_Type>3</Device_Type_Type></Par_Gen>", 0},
        {"<Par_Gen><Device_Type_Type> 2</Device_Type_Type></Par_Gen>", 0},
        {"<Par_Gen><Device_Type_Type>x</Device_Type_Type></Par_Gen>", 0},
        {"<Par_Gen><Port_1_Baud>7</Port_1_Baud></Par_Gen>", 0},
        // The first node is the root: behind a comment the element is not found.
        {"<!-- c --><Par_Gen><Device_Type_Type>1</Device_Type_Type></Par_Gen>", 0},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        Write_File(path, c.content);
        EXPECT_EQ(Get_DevideType(path), c.expected) << c.content;
    }
    EXPECT_EQ(Get_DevideType(dir.filePath(QStringLiteral("missing.xml"))), 0);
}

// The codes are appended to the text passed in. A part that is not written gets NO for its
// read-back too: index 1 with read-back gives FW FR NO NO. Index -1, which a combo box reports
// when nothing is chosen, adds nothing.
TEST(Update_Options, Codes_By_Index_And_Read_Back)
{
    struct Case
    {
        int index;
        bool read_back;
        const char* codes;
    };
    const Case cases[] = {
        {0, true, "FW FR PW PR "},
        {0, false, "FW NO PW NO "},
        {1, true, "FW FR NO NO "},
        {1, false, "FW NO NO NO "},
        {2, true, "NO NO PW PR "},
        {2, false, "NO NO PW NO "},
        {-1, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Update_Options(QStringLiteral("x "), c.index, c.read_back),
                  QStringLiteral("x ") + QLatin1String(c.codes))
            << c.index << " " << c.read_back;
}

// A bare port name gets /dev/ in front, a path that starts with a slash stays as it is, and an
// empty port stays empty instead of turning into /dev/.
TEST(Serial_Launch, Seven_Arguments_Survive_Any_Folder_Name)
{
    struct Case
    {
        const char* port;
        const char* project;
        const char* expected_port;
    };
    const Case cases[] = {
        {"ttyUSB0", "/opt/p/PROJECTS/plain", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-x", "/opt/p/PROJECTS/with blanks  two", "/dev/serial/by-id/usb-x"},
        {"ttyS1", "/opt/p/PROJECTS/quote\"d and 'single'", "/dev/ttyS1"},
        {"ttyS1", "/opt/p/PROJECTS/$(rm -rf x); echo", "/dev/ttyS1"},
        {"ttyS1", "/opt/p/PROJECTS/-leading dash", "/dev/ttyS1"},
        {"ttyS1", "/opt/p/PROJECTS/back\\slash", "/dev/ttyS1"},
        {"", "/opt/p/PROJECTS/no port", ""},
    };
    for (const Case& c : cases) {
        const QString image = QString::fromUtf8(c.project) + QStringLiteral("/bin/bank.bin");
        const QStringList args = Serial_Update_Arguments(QString::fromUtf8(c.port), 0, true,
                                                         QStringLiteral("/opt/p/MASTER/sim48270.sim"), image);
        const QStringList expected{QString::fromUtf8(c.expected_port), "FW", "FR", "PW", "PR",
                                   "/opt/p/MASTER/sim48270.sim",       image};
        // The dialog starts the updater with the list and prints the text. Splitting the text must
        // give the same seven entries, so a quote in a path has to be written in a form the
        // splitter undoes, and an empty port must still take up a place.
        EXPECT_EQ(args, expected) << c.project;
        EXPECT_EQ(Split_Command_Line(Serial_Update_Command_Line(args)), expected) << c.project;
    }
}

// Both paths are quoted, even the firmware path that has no blank, while the port and the codes
// stand bare.
TEST(Serial_Launch, Command_Line_Text_Quotes_Only_The_Paths)
{
    const QStringList args =
        Serial_Update_Arguments(QStringLiteral("ttyUSB0"), 2, false, QStringLiteral("/p/MASTER/sim48270.sim"),
                                QStringLiteral("/p/PROJECTS/a b/bin/bank.bin"));
    EXPECT_EQ(Serial_Update_Command_Line(args),
              QStringLiteral("/dev/ttyUSB0 NO NO PW NO \"/p/MASTER/sim48270.sim\" "
                             "\"/p/PROJECTS/a b/bin/bank.bin\""));
}

// A run of blanks is one separator and blanks at either end add nothing, so an empty argument has
// to be written as quotes. Quotes are dropped and do not end a word.
TEST(Split_Command_Line, Splits_At_Blanks_Outside_Quotes)
{
    struct Case
    {
        const char* name;
        QString line;
        QStringList expected;
    };
    const Case cases[] = {
        {"serial update line with blanks in folders",
         QStringLiteral("/dev/ttyUSB0 FW FR PW PR \"/opt/my tools/MASTER/sim48270.sim\" "
                        "\"/opt/my tools/PROJECTS/Plant A/bin/bank.bin\""),
         {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FW"), QStringLiteral("FR"), QStringLiteral("PW"),
          QStringLiteral("PR"), QStringLiteral("/opt/my tools/MASTER/sim48270.sim"),
          QStringLiteral("/opt/my tools/PROJECTS/Plant A/bin/bank.bin")}},
        {"a folder as the port",
         QStringLiteral("/dev/ NO NO PW NO \"/m/s.sim\" \"/p/b.bin\""),
         {QStringLiteral("/dev/"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("PW"),
          QStringLiteral("NO"), QStringLiteral("/m/s.sim"), QStringLiteral("/p/b.bin")}},
        {"repeated and trailing blanks",
         QStringLiteral("  a   b  "),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"empty quotes are an empty argument",
         QStringLiteral("a \"\" b"),
         {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"quotes inside a word join it", QStringLiteral("x\"y z\"w"), {QStringLiteral("xy zw")}},
        {"nothing", QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split_Command_Line(c.line), c.expected) << c.name;
}

TEST(LanFlash_Job, Golden_Document_For_Firmware_And_Configuration_With_Read_Back)
{
    LanFlash_Job_Input in;
    in.IP_Address = QStringLiteral("192.168.2.205");
    in.Operation = 0;
    in.Read_Back = true;
    in.Master_Dir = QStringLiteral("/opt/plexor/MASTER");
    in.Project_Dir = QStringLiteral("/opt/plexor/PROJECTS/Line 1");
    // Builds one expected operation from the five values that vary. Read-back is fixed at 1 to
    // match in.Read_Back. One arg() call fills all the places in a single pass, so a percent sign
    // in a file name would not be taken for a place.
    auto op = [](const char* file, const char* addr, const char* bank, const char* css, const char* go) {
        return QStringLiteral(
                   "<Operation><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
                   "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/>"
                   "<Ope_Port>2008</Ope_Port><Ope_Port_Sec>2007</Ope_Port_Sec>"
                   "<Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>%1</Ope_FileName>"
                   "<Ope_Start_Address>%2</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
                   "<Ope_Bank_Type>%3</Ope_Bank_Type><Ope_Read_Back>1</Ope_Read_Back>"
                   "<Ope_Write_CSS>%4</Ope_Write_CSS><Ope_Address_CSS>0x07A00</Ope_Address_CSS>"
                   "<Ope_Command_CSS>0x02</Ope_Command_CSS>"
                   "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data>"
                   "<Ope_WID_Address>0x07810</Ope_WID_Address><Ope_WID_Command>0x02</Ope_WID_Command>"
                   "<Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>"
                   "<Ope_GoToApp_After>%5</Ope_GoToApp_After></Operation>")
            .arg(QLatin1String(file), QLatin1String(addr), QLatin1String(bank), QLatin1String(css),
                 QLatin1String(go));
    };
    // Firmware comes first, then the two project banks. Only the firmware has Ope_Write_CSS at 1,
    // and only the last operation has Ope_GoToApp_After at 1, so that flag is set once, at the end
    // of the whole sequence.
    const QString expected =
        QStringLiteral("<LanFlash><Version>1000</Version>"
                       "<Title>Corvane - ZE48270 Ethernet Update</Title>"
                       "<IP_Address_Dev>192.168.2.205</IP_Address_Dev>"
                       "<Application_Port>10000</Application_Port><Boot_Port>2008</Boot_Port>"
                       "<Boot_Port_Sec>2007</Boot_Port_Sec><Operations>")
        + op("/opt/plexor/MASTER/Sim48270K.sim", "0x8000", "1", "1", "0")
        + op("/opt/plexor/PROJECTS/Line 1/bin/bankK1.bin", "0x07000", "2", "0", "0")
        + op("/opt/plexor/PROJECTS/Line 1/bin/bankK2.bin", "0x80000", "2", "0", "1")
        + QStringLiteral("</Operations></LanFlash>");
    EXPECT_EQ(QString::fromUtf8(LanFlash_Job_Bytes(in)), expected);
}

TEST(LanFlash_Job, Operation_Lists_For_Firmware_Alone_And_Configuration_Alone)
{
    LanFlash_Job_Input in;
    in.IP_Address = QStringLiteral("10.0.0.7");
    in.Master_Dir = QStringLiteral("/m");
    in.Project_Dir = QStringLiteral("/p");
    in.Read_Back = false;

    // Firmware alone is also the last operation, so it now carries Ope_GoToApp_After at 1, where
    // the combined job has 0 for the same file.
    in.Operation = 1;
    QString doc = QString::fromUtf8(LanFlash_Job_Bytes(in));
    EXPECT_EQ(doc.count(QStringLiteral("<Operation>")), 1);
    EXPECT_TRUE(doc.contains(QStringLiteral("<Ope_FileName>/m/Sim48270K.sim</Ope_FileName>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<Ope_Read_Back>0</Ope_Read_Back>")));
    EXPECT_TRUE(doc.contains(QStringLiteral("<Ope_GoToApp_After>1</Ope_GoToApp_After>")));

    in.Operation = 2;
    doc = QString::fromUtf8(LanFlash_Job_Bytes(in));
    EXPECT_EQ(doc.count(QStringLiteral("<Operation>")), 2);
    // Each search text spans file name and start address, which ties bankK1 to 0x07000 and bankK2
    // to 0x80000 besides testing their order.
    EXPECT_LT(doc.indexOf(QStringLiteral("/p/bin/bankK1.bin</Ope_FileName><Ope_Start_Address>0x07000<")),
              doc.indexOf(QStringLiteral("/p/bin/bankK2.bin</Ope_FileName><Ope_Start_Address>0x80000<")));
    EXPECT_EQ(doc.count(QStringLiteral("<Ope_GoToApp_After>1<")), 1);

    in.Operation = -1;
    doc = QString::fromUtf8(LanFlash_Job_Bytes(in));
    EXPECT_TRUE(doc.contains(QStringLiteral("<Operations/>")));
}

// A folder cannot be opened for writing, not even by root, so the failure does not depend on who
// runs the test. The message must begin with the path because the dialog shows it to the user as
// it is.
TEST(LanFlash_Job, Failed_Write_Reports_And_Keeps_Old_File)
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("LanFlash.xml"));
    QDir().mkpath(blocked); // a folder where the file should go
    LanFlash_Job_Input in;
    const Result<> written = Write_LanFlash_Job(blocked, in);
    EXPECT_FALSE(written.Is_Ok());
    EXPECT_TRUE(written.Error_Message().startsWith(blocked + QStringLiteral(": ")))
        << written.Error_Message().toStdString();
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

namespace {

// A device behind the echo interface: answers[i] says whether attempt i is
// answered; every unanswered attempt costs the full receive time-out.
class Fake_Echo : public Echo_Client
{
public:
    // The list needs at least one entry: once the attempts run past its end the last entry is used
    // again, so {true} keeps answering and {false} stays silent.
    explicit Fake_Echo(std::vector<bool> answers) : answers_(std::move(answers)) {}
    // A reply costs 100 ms and silence the whole timeout_ms, both spent through wait. Silence is
    // still Ok with no bytes, because the request went out. A host with an x in it fails, and
    // returns before the attempt is counted.
    Echo_Outcome Ping(const QString& host, const QByteArray& data, int timeout_ms, Event_Wait& wait) override
    {
        last_data = data;
        Echo_Outcome out;
        if (host.contains(QLatin1Char('x'))) {
            out.Error = QStringLiteral("cannot resolve");
            return out;
        }
        out.Ok = true;
        const bool answered = attempts < int(answers_.size()) ? answers_[attempts] : answers_.back();
        ++attempts;
        wait.Pause(answered ? 100 : timeout_ms);
        out.Bytes_Received = answered ? 1024 : 0;
        return out;
    }
    int attempts = 0;
    QByteArray last_data;

private:
    std::vector<bool> answers_;
};

} // namespace

// Is_Ok tells whether the requests could be sent and the value whether the device answered, so a
// silent device is a success holding false.
TEST(Send_Ping, Attempts_And_Result_Follow_The_Answers)
{
    struct Case
    {
        const char* name;
        std::vector<bool> answers;
        const char* host;
        bool sent; // every request could be sent
        bool result;
        int ping_res;
        // A range, since elapsed time ends the attempts: 12 silent ones take 12 * 410 = 4920 ms,
        // still short of 5000, so a 13th may follow.
        int min_attempts;
        int max_attempts;
    };
    // A first reply does not settle the check: steady answers still take two attempts, and one
    // answer followed by silence counts as silence.
    const Case cases[] = {
        {"answers every time", {true}, "127.0.0.1", true, true, 1, 2, 2},
        {"never answers", {false}, "192.0.2.1", true, false, 2, 12, 13},
        {"unresolvable", {true}, "1x.2.3.4", false, false, 0, 0, 0},
        // 12 silent attempts (410 ms each with the pause) and a reply that
        // takes 100 ms end past 5000 ms: the reply on the last attempt decides.
        {"answer only on the last attempt",
         {false, false, false, false, false, false, false, false, false, false, false, false, true},
         "127.0.0.1",
         true,
         true,
         1,
         13,
         13},
        {"one answer then silence", {true, false}, "127.0.0.1", true, false, 2, 12, 14},
    };
    for (const Case& c : cases) {
        Fake_Echo echo(c.answers);
        Simulated_Wait wait(User_Input::Taken);
        Ping_Environment env{&echo, &wait};
        // A value that no case expects, so a path through Send_Ping that leaves ping_res unset
        // shows up, even where 0 is wanted.
        int ping_res = -7;
        const Result<bool> sent = Send_Ping(QString::fromLatin1(c.host), env, ping_res);
        EXPECT_EQ(sent.Is_Ok(), c.sent) << c.name;
        EXPECT_EQ(sent.Value_Or(false), c.result) << c.name;
        EXPECT_EQ(ping_res, c.ping_res) << c.name;
        EXPECT_GE(echo.attempts, c.min_attempts) << c.name;
        EXPECT_LE(echo.attempts, c.max_attempts) << c.name;
        if (echo.attempts > 0) {
            EXPECT_EQ(echo.last_data, QByteArray("abcdefghijklmnopqrstuvwa")) << c.name;
        }
    }
}

TEST(Icmp_Echo, Request_Carries_Repeated_Data_And_A_Valid_Checksum)
{
    // The 1024 bytes include the 8-byte ICMP header. The 24-byte text therefore starts at offset 8
    // and again at 8 + 24 = 32.
    const QByteArray msg = Build_Echo_Request(0x1234, 7, Ping_Data_Text, 1024);
    ASSERT_EQ(msg.size(), 1024);
    EXPECT_EQ(uint8_t(msg[0]), 8); // echo request
    EXPECT_EQ(msg.mid(8, 24), Ping_Data_Text);
    EXPECT_EQ(msg.mid(32, 24), Ping_Data_Text);
    EXPECT_EQ(Icmp_Checksum(msg), 0); // a correct checksum sums to zero
}

TEST(Icmp_Echo, Real_Ping_Of_Loopback_Is_Answered)
{
    Icmp_Echo_Client echo;
    Event_Loop_Wait wait(User_Input::Taken);
    const Ping_Environment env{&echo, &wait};
    int ping_res = 0;
    const Result<bool> sent = Send_Ping(QStringLiteral("127.0.0.1"), env, ping_res);
    const bool ok = sent.Value_Or(false);
    const QString error = sent.Error_Message();
    // Without an ICMP socket the client cannot be tried at all, so the test is skipped. Any other
    // failure, a time-out included, still fails below.
    if (!ok && error.startsWith(QStringLiteral("no ICMP socket")))
        GTEST_SKIP() << error.toStdString();
    EXPECT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(ping_res, 1);
}
