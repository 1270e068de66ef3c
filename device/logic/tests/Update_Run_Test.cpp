// One device's run over a session, whatever the channel: which parts are
// read and written, what each cause of a failure becomes (exit status,
// error, changed, half written), and the status changes a run reports.
#include "Fake_Device_Session.h"
#include "Memory_Map.h"
#include "Update_Run.h"
#include <QCryptographicHash>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Each part has its own letter and length, so a part taken for another shows up in a comparison, a
// checksum or a byte count. The letter x is left free for tests that change one byte.
const QByteArray Firmware = QByteArray(300, 'f');
const QByteArray Bank = QByteArray(40, 'b');
const QByteArray Record = QByteArray(2048, 'r');
const QByteArray Tables = QByteArray(512, 't');

// Fills in the parts one channel has: a bank table for serial, a record image with ID tables for
// Ethernet. Tests use it both as the files to write and as what the fake device holds, so the two
// sides are equal until a test changes a byte.
Device_Content Content_For(Target_Kind kind)
{
    Device_Content c;
    c.Firmware = Firmware;
    if (kind == Target_Kind::Serial)
        c.Bank_Table = Bank;
    else
        c.Record_Image = Record, c.ID_Tables = Tables;
    return c;
}

struct Run_Result
{
    Target_Outcome Outcome;
    QStringList Statuses; // "stage status percent", in order
    // Walks the whole list and keeps the latest match, since a stage reports several times. The
    // space added to the stage makes it match a whole word only, and the second word is the
    // status: "firmware error 0" gives "error". A stage that never reported gives an empty string.
    QString Last_Status_Of(const QString& stage) const
    {
        QString last;
        for (const QString& s : Statuses)
            if (s.startsWith(stage + ' '))
                last = s.section(' ', 1, 1);
        return last;
    }
};

// Runs one update against the fake session and gathers what came back. The default choice writes
// both parts with read-back and does not look first, as the first case of the next test shows. The
// stop flag is only borrowed, so it must outlive the call.
Run_Result Run_Once(Fake_Device_Session& session, Update_Choice choice = {},
                    Target_Kind kind = Target_Kind::Serial, const std::atomic<int>* stop = nullptr)
{
    Update_Run_Input input;
    input.Kind = kind;
    input.Target = kind == Target_Kind::Serial ? "/dev/ttyUSB0" : "10.0.0.5";
    // Only a serial target has a port; an Ethernet target leaves the path empty and is known by
    // its address alone.
    input.Port_Path = kind == Target_Kind::Serial ? input.Target : QString();
    input.Content = Content_For(kind);
    input.Choice = choice;
    input.Stop = stop;
    Run_Result result;
    // The sink holds references to locals of this function, which is sound because Run_Update is
    // called here and both outlive it. It also checks that each status names the target the run
    // was given.
    const Status_Sink sink = [&result, &input](const Target_Status& s) {
        EXPECT_EQ(s.Target, input.Target);
        // The stage and the status are filled in together and the percentage after them, giving
        // lines such as "firmware writing 50". Tests compare these lines as they stand, so a
        // change of format here breaks their expectations.
        result.Statuses << QStringLiteral("%1 %2 %3").arg(s.Stage, s.Status).arg(s.Percent);
    };
    result.Outcome = Run_Update(session, input, sink);
    return result;
}

TEST(Update_Run, Update_Writes_The_Chosen_Parts_And_Closes)
{
    struct Case
    {
        const char* Name;
        // The first three values of a choice are firmware, configuration and read-back, so {false,
        // true, false} writes the configuration alone and does not read it back.
        Update_Choice Choice;
        QStringList Calls;
        const char* Detail;
    } cases[] = {
        {"both with read-back",
         {},
         {"open", "write firmware read-back", "write configuration read-back", "close"},
         "wrote firmware, configuration"},
        {"configuration without read-back",
         {false, true, false},
         {"open", "write configuration", "close"},
         "wrote configuration"},
        {"firmware only",
         {true, false, true},
         {"open", "write firmware read-back", "close"},
         "wrote firmware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh session for each case keeps the recorded calls of one case out of the next.
        Fake_Device_Session session;
        const Run_Result run = Run_Once(session, c.Choice);
        // The whole list is compared, so an extra call, a missing close or another order fails as
        // well. No read appears in it, because a run reads the parts separately only when it looks
        // first.
        EXPECT_EQ(session.Calls, c.Calls);
        EXPECT_EQ(run.Outcome.Exit, 0);
        EXPECT_TRUE(run.Outcome.Changed);
        EXPECT_FALSE(run.Outcome.Half_Written);
        EXPECT_EQ(run.Outcome.Detail, c.Detail);
        EXPECT_EQ(run.Statuses.last(), "done ok 100");
    }
}

// The percentage starts over within a stage: writing climbs to 100, then reading back reports 50
// and 100 again. Whoever shows progress must therefore expect it to fall while the stage stays the
// same. No configuration line appears, as the choice leaves that part out.
TEST(Update_Run, Statuses_Of_A_Write_With_Read_Back)
{
    Fake_Device_Session session;
    const Run_Result run = Run_Once(session, {true, false, true});
    EXPECT_EQ(run.Statuses,
              QStringList({"connect waiting 0", "connect ok 0", "firmware waiting 0", "firmware writing 0",
                           "firmware writing 0", "firmware writing 50", "firmware writing 100",
                           "firmware reading 50", "firmware reading 100", "firmware ok 100", "done ok 100"}));
}

// Each cause a write can end with, on either channel: the exit status,
// the error, and whether the device is named as changed or half written.
TEST(Update_Run, A_Failed_Write_By_Its_Cause)
{
    // The channel decides how damage is worded: serial names the section that may be half written,
    // Ethernet the whole image. The exit status follows the cause: 3 for an address that does not
    // answer, 6 for a read-back that differs, 128 plus the number for a signal, and 5 for the
    // other causes listed here.
    struct Case
    {
        const char* Name;
        Target_Kind Kind;
        Device_Part Part;
        // What the fake session returns for the part. The third argument of Outcome_Of tells
        // whether the device was reached, and the optional fourth is the signal that interrupted
        // the write.
        Device_Outcome Outcome;
        int Exit;
        const char* Status; // the failed stage's last status
        // The pieces are joined with "; " in a fixed order: the failed stage, the session's detail
        // if it gave one, the cause in words where it has any, and the warning about a
        // half-written device. A silent serial device puts its advice, with the port's name, ahead
        // of all of them.
        QString Error;
        // For a failed firmware write this follows whether the device was reached. For a failed
        // configuration it is true in any case, because the firmware was written before it.
        bool Changed;
        // Not the same as Changed: the case stopped by signal 15 never reports reaching the
        // device, yet is named as half written, since an interrupted write leaves that open. A
        // silent or unreachable device is neither changed nor half written.
        bool Half_Written;
        // Begins with the parts finished before the failure, as in "wrote firmware; configuration:
        // ...". It begins with "nothing written" when the device was not touched, and with the
        // failed part itself when the firmware may be half written.
        QString Detail; // what the summary says was done
    } cases[] = {
        {"adapter unplugged mid firmware", Target_Kind::Serial, Device_Part::Firmware,
         Outcome_Of(Device_Cause::Line_Lost, "the port went away at block 0x04180", true), 5, "error",
         "firmware: Error; firmware: the port went away at block 0x04180; the device may hold a "
         "half-written firmware section",
         true, true,
         "firmware: the port went away at block 0x04180; the device may hold a half-written firmware "
         "section"},
        {"configuration read back differs", Target_Kind::Serial, Device_Part::Configuration,
         Outcome_Of(Device_Cause::Read_Back_Differs, "block 0x24000 differs", true), 6, "differs",
         "configuration: Error After Read; configuration: block 0x24000 differs; the device may hold a "
         "half-written configuration section",
         true, true,
         "wrote firmware; configuration: block 0x24000 differs; the device may hold a half-written "
         "configuration section"},
        {"silent before any byte", Target_Kind::Serial, Device_Part::Firmware,
         Outcome_Of(Device_Cause::Silent_Device, "", false), 5, "error",
         "No answer from the device on /dev/ttyUSB0: check the cable, the power and that the device "
         "waits in its boot loader.; firmware: Error; the device never answered",
         false, false, "nothing written; firmware: the device never answered"},
        {"Ethernet address nobody answers", Target_Kind::Ethernet, Device_Part::Firmware,
         Outcome_Of(Device_Cause::Unreachable, "no answer from 10.0.0.5", false), 3, "error",
         "firmware: Error; firmware: no answer from 10.0.0.5", false, false,
         "nothing written; firmware: no answer from 10.0.0.5"},
        {"stop request mid write", Target_Kind::Serial, Device_Part::Firmware,
         Outcome_Of(Device_Cause::Interrupted, "stopped at block 0x04200", true), 5, "interrupted",
         "firmware: Error; firmware: stopped at block 0x04200; interrupted by a stop request; the device "
         "may hold a half-written firmware section",
         true, true,
         "firmware: interrupted by a stop request (stopped at block 0x04200); the device may hold a "
         "half-written firmware section"},
        {"stop by a signal", Target_Kind::Ethernet, Device_Part::Firmware,
         Outcome_Of(Device_Cause::Interrupted, "", false, 15), 128 + 15, "interrupted",
         "firmware: Error; interrupted by SIGTERM; the device may hold a half-written image", false, true,
         "firmware: interrupted by SIGTERM; the device may hold a half-written image"},
        {"Ethernet block refused", Target_Kind::Ethernet, Device_Part::Configuration,
         Outcome_Of(Device_Cause::Refused_Block, "write at 0x07000 refused", true), 5, "error",
         "configuration: Error; configuration: write at 0x07000 refused; the device may hold a half-written "
         "image",
         true, true,
         "wrote firmware; configuration: write at 0x07000 refused; the device may hold a half-written image"},
        {"Ethernet late replies", Target_Kind::Ethernet, Device_Part::Firmware,
         Outcome_Of(Device_Cause::Late_Device, "", true), 5, "error",
         "firmware: Error; the device answered too late; the device may hold a half-written image", true,
         true, "firmware: the device answered too late; the device may hold a half-written image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fake_Device_Session session;
        // Only this part is made to fail; the other keeps the fake's default of succeeding. A
        // configuration case thus gets through a complete firmware write before it fails.
        session.Write_Outcome[c.Part] = c.Outcome;
        const Run_Result run = Run_Once(session, {}, c.Kind);
        const QString stage = Stage_Of(c.Part);
        EXPECT_EQ(run.Outcome.Exit, c.Exit);
        // Compared as std::string so that gtest prints a mismatch in these long messages as
        // readable text.
        EXPECT_EQ(run.Outcome.Error.toStdString(), c.Error.toStdString());
        EXPECT_EQ(run.Outcome.Changed, c.Changed);
        EXPECT_EQ(run.Outcome.Half_Written, c.Half_Written);
        EXPECT_EQ(run.Outcome.Detail.toStdString(), c.Detail.toStdString());
        EXPECT_EQ(run.Last_Status_Of(stage), c.Status);
        EXPECT_FALSE(run.Statuses.last().startsWith("done")) << "a failed device is never done";
        EXPECT_EQ(session.Calls.last(), "close") << "the device is left as it should be";
        // The firmware goes first, so its failure leaves one write call. A failed configuration
        // leaves two: the firmware that succeeded and the write that failed.
        EXPECT_EQ(session.Calls.filter("write").size(), c.Part == Device_Part::Firmware ? 1 : 2)
            << "nothing is written after a failed part";
    }
}

// A step that fails once a signal asked for the stop failed because of
// it, whatever the session made of the wait it cut short: the device is
// named as interrupted, never as silent, and the run ends with 128 + the
// signal.
TEST(Update_Run, A_Failure_After_A_Stop_Signal_Is_The_Stop)
{
    struct Case
    {
        const char* Name;
        int Signal;
        // The two outcomes differ in cause and in whether the device was reached, yet both must
        // end as the same kind of stop.
        Device_Outcome Written;
        QString Error;
    } cases[] = {
        {"SIGTERM cuts a wait short", SIGTERM, Outcome_Of(Device_Cause::Silent_Device, "", false),
         "firmware: Error; interrupted by SIGTERM; the device may hold a half-written firmware section"},
        {"SIGINT after blocks were taken", SIGINT,
         Outcome_Of(Device_Cause::Interrupted, "stopped at block 0x04200", true),
         "firmware: Error; firmware: stopped at block 0x04200; interrupted by SIGINT; the device may hold a "
         "half-written firmware section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The flag carries the signal's number, so one value tells both that a stop was asked for
        // and by what. It is set before the run begins and the write is still attempted, so in
        // this test the flag decides how the failure is named, not whether the write starts.
        const std::atomic<int> stop{c.Signal};
        Fake_Device_Session session;
        session.Write_Outcome[Device_Part::Firmware] = c.Written;
        const Run_Result run = Run_Once(session, {}, Target_Kind::Serial, &stop);
        // SIGTERM is 15 and gives 143, SIGINT is 2 and gives 130, in the way shells report a
        // process ended by a signal.
        EXPECT_EQ(run.Outcome.Exit, 128 + c.Signal);
        EXPECT_EQ(run.Outcome.Signal, c.Signal);
        EXPECT_EQ(run.Outcome.Error.toStdString(), c.Error.toStdString());
        // Changed still comes from the session's own answer. The SIGTERM case therefore reports no
        // change, although its error warns of a half-written section.
        EXPECT_EQ(run.Outcome.Changed, c.Written.Reached_Device);
        EXPECT_EQ(run.Last_Status_Of("firmware"), "interrupted");
    }
}

// A serial port's problem is told as the serial updater tells it, from
// the cause; any other failure to open gives the session's detail.
TEST(Update_Run, A_Device_That_Cannot_Be_Opened)
{
    struct Case
    {
        // The cause alone picks the exit status: 3 for a missing or busy port, 4 for a missing
        // permission, 2 for bad input and 5 for an interruption. A missing port gives 3 on either
        // channel.
        Device_Cause Cause;
        Target_Kind Kind;
        int Exit;
        const char* Error;
        // Used by the cases that do not name a status of their own; only the interrupted one does,
        // because a stop says nothing about whether the device is there.
        const char* Connect = "connect not-found 0"; // the last status
    } cases[] = {
        {Device_Cause::Port_Missing, Target_Kind::Serial, 3, "the session's detail"},
        {Device_Cause::Port_Missing, Target_Kind::Ethernet, 3, "the session's detail"},
        {Device_Cause::Busy, Target_Kind::Serial, 3, "the session's detail"},
        {Device_Cause::Permission, Target_Kind::Serial, 4, "the session's detail"},
        {Device_Cause::Bad_Input, Target_Kind::Serial, 2, "the session's detail"},
        {Device_Cause::Interrupted, Target_Kind::Serial, 5,
         "interrupted by a stop request (the session's detail)", "connect interrupted 0"},
    };
    for (const Case& c : cases) {
        // Each cause is tried with and without a look before writing, since opening comes first in
        // both and must fail in the same way.
        for (const bool look : {false, true}) {
            SCOPED_TRACE(Cause_Word(c.Cause).toStdString() + (look ? " look first" : ""));
            Fake_Device_Session session;
            session.Open_Outcome = Outcome_Of(c.Cause, "the session's detail", false);
            Update_Choice choice;
            choice.If_Different = look;
            const Run_Result run = Run_Once(session, choice, c.Kind);
            EXPECT_EQ(run.Outcome.Exit, c.Exit);
            // Only the beginning is compared, so text that follows the session's detail does not
            // fail the test.
            EXPECT_TRUE(run.Outcome.Error.startsWith(c.Error)) << run.Outcome.Error.toStdString();
            EXPECT_FALSE(run.Outcome.Changed);
            // A session that did not open is not closed either: the failed open is the only call.
            EXPECT_EQ(session.Calls, QStringList({"open"}));
            EXPECT_EQ(run.Statuses.last(), c.Connect);
            // A plain update says that nothing was written, while a run that was to look first
            // leaves the detail empty.
            EXPECT_EQ(run.Outcome.Detail, look ? "" : "nothing written");
        }
    }
}

// The look before writing: verify reads only, --if-different writes
// only what differs, on either channel's pieces.
TEST(Update_Run, Look_First_Compares_What_The_Device_Holds)
{
    struct Case
    {
        const char* Name;
        Target_Kind Kind;
        bool Verify;
        bool Same_Firmware;
        bool Same_Configuration;
        // Just the calls that contain "write"; the reads and the close are checked apart from
        // them. Parts written after a look still get their read-back.
        QStringList Writes;
        int Exit;
        const char* Detail;
        bool Changed;
        // The last status of the whole run. The case of a verify that finds no difference leaves
        // it empty, which skips the check.
        const char* Last;
    } cases[] = {
        {"verify, same", Target_Kind::Serial, true, true, true, {}, 0, "same as the files", false, ""},
        {"verify, configuration differs",
         Target_Kind::Ethernet,
         true,
         true,
         false,
         {},
         6,
         "differs: configuration",
         false,
         "configuration differs 100"},
        {"if-different, all same",
         Target_Kind::Ethernet,
         false,
         true,
         true,
         {},
         0,
         "unchanged",
         false,
         "done unchanged 100"},
        {"if-different, configuration differs",
         Target_Kind::Serial,
         false,
         true,
         false,
         {"write configuration read-back"},
         0,
         "wrote configuration",
         true,
         "done ok 100"},
        {"if-different, both differ",
         Target_Kind::Ethernet,
         false,
         false,
         false,
         {"write firmware read-back", "write configuration read-back"},
         0,
         "wrote firmware, configuration",
         true,
         "done ok 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fake_Device_Session session;
        // The device starts out holding exactly what the files hold, and a case that wants a
        // difference then changes a single byte. That proves the contents are compared, not just
        // their sizes.
        session.Held = Content_For(c.Kind);
        if (!c.Same_Firmware)
            session.Held.Firmware[7] = 'x';
        // The configuration is the bank table on serial and the ID tables on Ethernet. The record
        // image stays equal, so a difference in the tables alone must be enough to make the
        // Ethernet configuration differ.
        if (!c.Same_Configuration)
            (c.Kind == Target_Kind::Serial ? session.Held.Bank_Table : session.Held.ID_Tables)[3] = 'x';
        Update_Choice choice;
        choice.Verify_Only = c.Verify;
        // Exactly one of the two ways to look is on in each case: either the run only compares, or
        // it compares and then writes.
        choice.If_Different = !c.Verify;
        const Run_Result run = Run_Once(session, choice, c.Kind);
        EXPECT_EQ(session.Calls.filter("write"), c.Writes);
        // Both parts are read before the first write, even when the firmware is already known to
        // differ. A write placed between the two reads would fail here.
        EXPECT_EQ(session.Calls.mid(0, 3), QStringList({"open", "read firmware", "read configuration"}));
        EXPECT_EQ(session.Calls.last(), "close");
        EXPECT_EQ(run.Outcome.Exit, c.Exit);
        EXPECT_EQ(run.Outcome.Detail, c.Detail);
        EXPECT_EQ(run.Outcome.Changed, c.Changed);
        // Each part reports the result of its own comparison, whether or not it is written
        // afterwards.
        EXPECT_TRUE(run.Statuses.contains(c.Same_Firmware ? "firmware same 100" : "firmware differs 100"));
        EXPECT_TRUE(run.Statuses.contains(c.Same_Configuration ? "configuration same 100"
                                                               : "configuration differs 100"));
        if (*c.Last) {
            EXPECT_EQ(run.Statuses.last(), c.Last);
        }
        // A difference is an error only for a verify. With If_Different it is the reason to write,
        // and the run ends with 0.
        if (c.Exit == Exit_Read_Back_Differs) {
            EXPECT_EQ(run.Outcome.Error, "the device differs from the files: configuration");
        }
    }
}

// The Ethernet device keeps a checksum beside its firmware: firmware
// bytes that match with a checksum that does not are written again.
TEST(Update_Run, Firmware_Counts_As_Held_Only_With_Its_Code_Checksum)
{
    // The firmware bytes match in both rounds and only the checksum changes, so it alone decides
    // about the write. The Ethernet cases of the test above set no checksum in the held content,
    // and their matching firmware still counts as the same.
    for (const bool checksum_right : {true, false}) {
        SCOPED_TRACE(checksum_right);
        Fake_Device_Session session;
        session.Held = Content_For(Target_Kind::Ethernet);
        session.Held.Code_Checksum = Memory_Map::Code_Checksum(Firmware);
        // Adding one and casting back to char wraps at the top of the range, so the byte differs
        // from the right one whatever its value was.
        if (!checksum_right)
            session.Held.Code_Checksum[0] = char(session.Held.Code_Checksum[0] + 1);
        Update_Choice choice;
        choice.If_Different = true;
        const Run_Result run = Run_Once(session, choice, Target_Kind::Ethernet);
        // Only the firmware is written again; the configuration matches and stays untouched.
        EXPECT_EQ(session.Calls.filter("write"),
                  checksum_right ? QStringList() : QStringList({"write firmware read-back"}));
    }
}

// The failure is placed in the second part read, when the firmware has already been looked at.
// Even then the firmware is not written, because writing waits until both parts have been read.
// The session did open, so it is still closed.
TEST(Update_Run, A_Read_That_Fails_Ends_The_Run_Before_Any_Write)
{
    Fake_Device_Session session;
    session.Read_Outcome[Device_Part::Configuration] =
        Outcome_Of(Device_Cause::Bad_Reply, "the reply to block 0x24080 made no sense", false);
    Update_Choice choice;
    choice.If_Different = true;
    const Run_Result run = Run_Once(session, choice);
    EXPECT_EQ(run.Outcome.Exit, 5);
    EXPECT_EQ(run.Outcome.Error,
              "configuration: cannot read the device: the reply to block 0x24080 made no sense");
    EXPECT_TRUE(session.Calls.filter("write").isEmpty());
    EXPECT_EQ(session.Calls.last(), "close");
    EXPECT_EQ(run.Last_Status_Of("configuration"), "error");
}

// Both parts are written by the time the close fails, so the run counts as changed and yet ends
// with 5. The done status has to wait for the close, or a device whose application did not start
// would be shown as finished.
TEST(Update_Run, A_Close_That_Fails_Fails_A_Run_That_Went_Well)
{
    Fake_Device_Session session;
    session.Close_Outcome = Outcome_Of(Device_Cause::Silent_Device, "the application did not start", true);
    const Run_Result run = Run_Once(session, {}, Target_Kind::Ethernet);
    EXPECT_EQ(run.Outcome.Exit, 5);
    EXPECT_EQ(run.Outcome.Error, "the application did not start");
    EXPECT_TRUE(run.Outcome.Changed);
    EXPECT_FALSE(run.Statuses.last().startsWith("done"));
}

// A journal that keeps what it was given, and fails where the test asks.
class Recording_Journal : public Run_Journal
{
public:
    QStringList Calls; // "begin", "finish 7"
    // Copies taken at each call, so what the run fills in later does not show in Begun.
    Run_Entry Begun, Finished;
    QStringList Session_Calls_At_Begin; // what the session had done when the entry was opened
    // Borrowed, and set by Run_Recorded before the run starts. While it is null, Begin leaves the
    // list of session calls empty.
    const Fake_Device_Session* Session = nullptr;
    QString Begin_Fails, Finish_Fails; // the message to fail with; empty: succeed

    Result<qint64> Begin(const Run_Entry& entry) override
    {
        // Noted before the possible failure, so a test can tell a call that failed from one that
        // was never made.
        Calls << "begin";
        Begun = entry;
        if (Session)
            Session_Calls_At_Begin = Session->Calls;
        if (!Begin_Fails.isEmpty())
            return Fail(Begin_Fails);
        // A fixed id that the run has to hand back: the tests look for "finish 7".
        return qint64(7);
    }

    Result<void> Finish(qint64 id, const Run_Entry& entry) override
    {
        Calls << QStringLiteral("finish %1").arg(id);
        Finished = entry;
        if (!Finish_Fails.isEmpty())
            return Fail(Finish_Fails);
        return {};
    }
};

// Runs an update like Run_Once, but with a journal and the fields that the calling program
// supplies. Statuses are dropped, as these tests look at the journal and the outcome only. The
// kind is left at its default, with content and a port path for a serial device.
Target_Outcome Run_Recorded(Fake_Device_Session& session, Recording_Journal& journal,
                            Update_Choice choice = {})
{
    Update_Run_Input input;
    input.Target = "/dev/ttyUSB0";
    input.Port_Path = input.Target;
    input.Content = Content_For(Target_Kind::Serial);
    input.Choice = choice;
    input.Journal = &journal;
    input.Entry.Program = "plexor";
    input.Entry.Configuration = "line1";
    // Given as a full path, while the journal entry is expected to hold only the file name,
    // sim48270.sim.
    input.Firmware_File = "/data/MASTER/sim48270.sim";
    journal.Session = &session;
    return Run_Update(session, input, [](const Target_Status&) {});
}

// Gives the digest as 64 lower-case hex digits, the form in which an entry carries it.
QString Sha256_Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The entry is opened before the session is touched and completed at the
// end with what the run did; the program's own fields pass through.
TEST(Update_Run, Records_Itself_In_The_Journal)
{
    struct Case
    {
        const char* Name;
        Update_Choice Choice;
        // A default outcome means success, so only the refused case plants a failure in the
        // session.
        Device_Outcome Write; // of the configuration
        const char* Outcome;
        // Counts only parts that were written completely: 300 + 40 = 340 for both, 300 when the
        // configuration is refused although the device was reached, and 0 for a verify.
        qint64 Bytes;
    } cases[] = {
        {"both written", {}, {}, "ok", Firmware.size() + Bank.size()},
        {"configuration refused",
         {},
         Outcome_Of(Device_Cause::Refused_Block, "block 0x24000 refused", true),
         "refused-block",
         Firmware.size()},
        {"verify only", {true, true, true, false, true}, {}, "ok", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fake_Device_Session session;
        // The device holds the same as the files, so the verify case finds no difference and is
        // recorded as "ok".
        session.Held = Content_For(Target_Kind::Serial);
        if (!c.Write.Ok())
            session.Write_Outcome[Device_Part::Configuration] = c.Write;
        Recording_Journal journal;
        const Target_Outcome outcome = Run_Recorded(session, journal, c.Choice);
        // One entry for each run, completed under the id that Begin returned, also when the run
        // fails or only verifies.
        EXPECT_EQ(journal.Calls, QStringList({"begin", "finish 7"}));
        EXPECT_TRUE(journal.Session_Calls_At_Begin.isEmpty()) << "opened before the first byte";
        EXPECT_EQ(journal.Begun.Operation, c.Choice.Verify_Only ? "verify" : "update");
        EXPECT_EQ(journal.Begun.Target, "/dev/ttyUSB0");
        EXPECT_EQ(journal.Begun.Program, "plexor");
        EXPECT_EQ(journal.Begun.Configuration, "line1");
        EXPECT_EQ(journal.Begun.Firmware_File, "sim48270.sim");
        EXPECT_EQ(journal.Begun.Firmware_Sha256, Sha256_Of(Firmware));
        // For a serial device the image is the bank table, so this is the digest of those 40
        // bytes.
        EXPECT_EQ(journal.Begun.Image_Sha256, Sha256_Of(Bank));
        EXPECT_TRUE(journal.Begun.Started.isValid());
        EXPECT_TRUE(journal.Begun.Outcome.isEmpty()) << "unfinished until the end";
        EXPECT_EQ(journal.Finished.Outcome, c.Outcome);
        EXPECT_EQ(journal.Finished.Bytes_Written, c.Bytes);
        EXPECT_EQ(outcome.Bytes_Written, c.Bytes);
        // Equal times are allowed, since a run against the fake can begin and end within the same
        // millisecond.
        EXPECT_GE(journal.Finished.Ended, journal.Finished.Started);
        EXPECT_TRUE(outcome.Journal_Error.isEmpty());
    }
}

// A journal that cannot write never changes the run: the run ends as it
// would have, and the journal's message comes back once for the program.
TEST(Update_Run, A_Failing_Journal_Never_Fails_The_Run)
{
    struct Case
    {
        const char* Name;
        const char* Begin_Fails;
        const char* Finish_Fails;
        // Without an id from Begin there is no entry to complete, so Finish must not be called
        // after a failed start.
        QStringList Calls;
        const char* Error;
    } cases[] = {
        {"cannot start the entry", "disk full", "", {"begin"}, "the run's start was not recorded: disk full"},
        {"cannot complete it",
         "",
         "database gone",
         {"begin", "finish 7"},
         "the run's end was not recorded: database gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fake_Device_Session session;
        Recording_Journal journal;
        journal.Begin_Fails = c.Begin_Fails;
        journal.Finish_Fails = c.Finish_Fails;
        const Target_Outcome outcome = Run_Recorded(session, journal);
        EXPECT_EQ(outcome.Exit, 0);
        // Both parts are still written, so neither failure of the journal stops or shortens the
        // update.
        EXPECT_EQ(session.Calls.filter("write").size(), 2);
        EXPECT_EQ(journal.Calls, c.Calls);
        EXPECT_EQ(outcome.Journal_Error, c.Error);
    }
}

} // namespace
