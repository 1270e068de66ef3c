// The automatic sequence against a fake device: the outcome table with its
// exit statuses, the order of its steps, the stops after a refusal or a
// failed job, the reasons given for a port that cannot be used, and a stop
// asked for while a job runs.
#include "Port_Hint.h"
#include "Sequence_Fixture.h"
#include "Status_Codes.h"

#include <QRegularExpression>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Runs the whole update sequence against a fake device and checks what can be seen from outside:
// final codes, jobs started, pauses, printed lines, signals, exit status and files left behind. A
// Sequence_Run owns the folder, the device and the recorded output, and the sequence reaches them
// through the services it is given, so the run has to outlive the sequence. Files and device
// faults are set first, then the sequence runs to its end, then the records are compared. One
// table covers the outcomes and another the port problems; single tests cover line order,
// progress, silent or late devices and stops.
const QStringList All_Flags{"FW", "FR", "PW", "PR"};

struct Outcome_Case
{
    const char* name;
    QStringList flags;
    // Called before the sequence starts, to put the input files in place and set the faults of the
    // fake device.
    std::function<void(Sequence_Run&)> set_up;
    // In the order INIT, FIRMWARE, PROJECT: {1, 2, 7} means that the port opened, the firmware
    // went through and the project file was not found.
    std::array<int, 3> codes;
    QStringList jobs; // "write 0 300" ..., read jobs by section and size only
    // The fixed pauses in milliseconds, in order. Waits for a job have no limit and are not
    // recorded, so the list shows how far the run got, not how long its jobs took.
    QList<int> pauses;
    Update_Exit_Code exit_code;
};

// The sizes and seeds differ so that a mix-up of the two sections shows: section 0 gets 200 bytes
// of firmware, section 1 gets 300 bytes of project.
void Both_Files(Sequence_Run& r)
{
    r.Put("fw.sim", Test_Pattern(200, 1));
    r.Put("bank.bin", Test_Pattern(300, 2));
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const Outcome_Case& c, std::ostream* os)
{
    *os << c.name;
}

class Sequence_Outcome : public testing::TestWithParam<Outcome_Case>
{};

TEST_P(Sequence_Outcome, Final_Codes_Jobs_And_Pauses)
{
    const Outcome_Case& c = GetParam();
    // A new run for each case, so that no file, device fault or recorded line carries over from
    // another.
    Sequence_Run run;
    c.set_up(run);
    EXPECT_EQ(run.Run(c.flags), c.codes);
    QStringList jobs;
    // Keeps the first three words: "read 0 200" followed by a path becomes "read 0 200". The path
    // has to go because its folder and suffix change from run to run.
    for (const QString& job : run.Device.Jobs)
        jobs << job.section(' ', 0, 2);
    EXPECT_EQ(jobs, c.jobs);
    EXPECT_EQ(run.Pauses, c.pauses);
    EXPECT_EQ(run.Exit_Code, c.exit_code);
    EXPECT_EQ(run.Lines.last(), "sequence ended");
    // The final codes must also have been printed as a report line: {1, 6, 1} asks for "INIT: OK |
    // FIRMWARE: Error After Read | PROJECT: Waiting...".
    EXPECT_TRUE(run.Lines.contains(Status_Report_Line(c.codes[0], c.codes[1], c.codes[2])));
    // No read-back file is ever left behind.
    for (const QString& file : run.Files())
        EXPECT_FALSE(file.endsWith(".b79")) << file.toStdString();
}

// In the cases below, a run whose port opens pauses for 1200 and twice for 500, then once more for
// 500 after each write that completed. Two completed writes give these five entries, with or
// without read-backs; a firmware write that fails leaves three.
const QList<int> Full_Pauses{1200, 500, 500, 500, 500};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores. A read flag has no effect without its write flag: "NO", "FR" leaves the
// firmware at 0 with no job, and "NO", "PR" does the same for the project.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sequence_Outcome,
    testing::Values(Outcome_Case{"Port_Does_Not_Open",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     // Both files are present, so a missing file cannot be the
                                     // cause of the early end. The stages finish at 0, not at 1,
                                     // and the run makes only its first pause.
                                     Both_Files(r);
                                     r.Device.Open_Result = 0;
                                 },
                                 {2, 0, 0},
                                 {},
                                 {1200},
                                 Exit_Port_Not_Opened},
                    Outcome_Case{"Firmware_File_Missing",
                                 All_Flags,
                                 [](Sequence_Run& r) { r.Put("bank.bin", Test_Pattern(300)); },
                                 {1, 7, 1},
                                 {},
                                 {1200, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Firmware_Read_Back_Differs",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Corrupt_Section = 0;
                                     // 199 is the last of the 200 firmware bytes, so the
                                     // comparison has to reach the very end to notice it. The
                                     // difference gives 6 and its own exit status, and the project
                                     // is left waiting.
                                     r.Device.Corrupt_Offset = 199;
                                 },
                                 {1, 6, 1},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500},
                                 Exit_Read_Back_Differs},
                    Outcome_Case{"Firmware_Write_Refused",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     // The write is refused at its start and so never appears
                                     // among the jobs. With Fail_Writes further down the job is
                                     // started and listed before it fails; both end in code 5.
                                     r.Device.Write_Result = -1;
                                 },
                                 {1, 5, 1},
                                 {},
                                 {1200, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Firmware_Larger_Than_Section",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     // One byte more than 131072, which is 128 * 1024. The file is
                                     // turned down before a job is started.
                                     r.Put("fw.sim", Test_Pattern(131073));
                                     r.Put("bank.bin", Test_Pattern(300));
                                 },
                                 {1, 5, 1},
                                 {},
                                 {1200, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Firmware_Write_Gives_Up",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Fail_Writes = true;
                                 },
                                 {1, 5, 1},
                                 {"write 0 200"},
                                 {1200, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Firmware_Read_Back_Refused",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     // The write has completed by the time the read is refused: it
                                     // is listed, and its extra 500 pause is recorded, but there
                                     // is no read job.
                                     r.Device.Read_Result = -2;
                                 },
                                 {1, 5, 1},
                                 {"write 0 200"},
                                 {1200, 500, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Empty_Firmware_File",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     // The file exists but holds nothing, which ends in 5, not in
                                     // the 7 of a missing file. No job is started for it.
                                     r.Put("fw.sim", {});
                                     r.Put("bank.bin", Test_Pattern(3));
                                 },
                                 {1, 5, 1},
                                 {},
                                 {1200, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Project_File_Missing",
                                 All_Flags,
                                 [](Sequence_Run& r) { r.Put("fw.sim", Test_Pattern(200)); },
                                 {1, 2, 7},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Project_Read_Back_Differs",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Corrupt_Section = 1;
                                     // The first byte of the project, as the counterpart to the
                                     // last byte of the firmware above. The fault is confined to
                                     // section 1, so the firmware still ends in 2.
                                     r.Device.Corrupt_Offset = 0;
                                 },
                                 {1, 2, 6},
                                 {"write 0 200", "read 0 200", "write 1 300", "read 1 300"},
                                 Full_Pauses,
                                 Exit_Read_Back_Differs},
                    Outcome_Case{"Read_Back_Gives_Up",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     // Here the read job is started and then fails. There is
                                     // nothing to compare, so the stage ends in 5 and not in the 6
                                     // of a read-back that differs.
                                     r.Device.Fail_Reads = true;
                                 },
                                 {1, 5, 1},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"All_Done_With_Read_Back",
                                 All_Flags,
                                 Both_Files,
                                 {1, 2, 2},
                                 {"write 0 200", "read 0 200", "write 1 300", "read 1 300"},
                                 Full_Pauses,
                                 Exit_OK},
                    Outcome_Case{"All_Done_Without_Read_Back",
                                 {"FW", "NO", "PW", "NO"},
                                 Both_Files,
                                 {1, 2, 2},
                                 {"write 0 200", "write 1 300"},
                                 Full_Pauses,
                                 Exit_OK},
                    Outcome_Case{"Project_Only_Read_Back_Dropped",
                                 {"NO", "FR", "PW", "NO"},
                                 [](Sequence_Run& r) { r.Put("bank.bin", Test_Pattern(300)); },
                                 {1, 0, 2},
                                 {"write 1 300"},
                                 {1200, 500, 500, 500},
                                 Exit_OK},
                    Outcome_Case{"Device_Silent",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     // The port itself opens, so INIT stays at 1 and the write is
                                     // started; the fault shows only in the stage.
                                     r.Device.Silent = true;
                                 },
                                 {1, 5, 1},
                                 {"write 0 200"},
                                 {1200, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Device_Silent_Project_Only",
                                 {"NO", "NO", "PW", "PR"},
                                 [](Sequence_Run& r) {
                                     // The firmware file is there too, yet its stage stays at 0
                                     // because its flags are "NO": the flags decide what runs, not
                                     // the files found.
                                     Both_Files(r);
                                     r.Device.Silent = true;
                                 },
                                 {1, 0, 5},
                                 {"write 1 300"},
                                 {1200, 500, 500},
                                 Exit_Stage_Error},
                    Outcome_Case{"Firmware_Only",
                                 {"FW", "FR", "NO", "PR"},
                                 Both_Files,
                                 {1, 2, 0},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500},
                                 Exit_OK}),
    [](const testing::TestParamInfo<Outcome_Case>& info) { return std::string(info.param.name); });

// The read-back with its name, the lines in their order, and the
// read-back of the project covering whole blocks.
TEST(Update_Sequence, Steps_Of_A_Full_Update)
{
    Sequence_Run run;
    Both_Files(run);
    EXPECT_EQ(run.Run(All_Flags), (std::array<int, 3>{1, 2, 2}));
    EXPECT_EQ(run.Device.Started_Port, "/dev/ttyFAKE0");
    EXPECT_EQ(run.Device.Worker_Count, 1);
    // The reservation adds a dash and six characters that cannot be foreseen, so the names are
    // matched by pattern. The paths are escaped because a dot, as in "bank.bin", would otherwise
    // match any character.
    const QString any_suffix = QStringLiteral("-[A-Za-z0-9]{6}\\.b79$");
    // Jobs alternate between write and read, so 1 is the firmware read-back and 3 the project's.
    // value() gives an empty string for a job that was never started, which fails the match
    // instead of stopping the test program.
    EXPECT_TRUE(QRegularExpression("^read 0 200 "
                                   + QRegularExpression::escape(run.Path("USB20240305090702045"))
                                   + any_suffix)
                    .match(run.Device.Jobs.value(1))
                    .hasMatch())
        << run.Device.Jobs.value(1).toStdString();
    EXPECT_TRUE(QRegularExpression("^read 1 300 "
                                   + QRegularExpression::escape(run.Path("bank.binParGen_20240305090702045"))
                                   + any_suffix)
                    .match(run.Device.Jobs.value(3))
                    .hasMatch())
        << run.Device.Jobs.value(3).toStdString();
    // Each report differs from the one before it in a single code. Comparing the whole list also
    // catches a line that is repeated, missing or out of order.
    const QStringList expected{
        "INIT: Waiting... | FIRMWARE: Waiting... | PROJECT: Waiting...",
        "INIT: OK | FIRMWARE: Waiting... | PROJECT: Waiting...",
        "INIT: OK | FIRMWARE: Write in Progress... | PROJECT: Waiting...",
        "INIT: OK | FIRMWARE: Read in Progress... | PROJECT: Waiting...",
        "INIT: OK | FIRMWARE: OK | PROJECT: Waiting...",
        "INIT: OK | FIRMWARE: OK | PROJECT: Write in Progress...",
        "INIT: OK | FIRMWARE: OK | PROJECT: Read in Progress...",
        "INIT: OK | FIRMWARE: OK | PROJECT: OK",
        "sequence ended",
    };
    EXPECT_EQ(run.Lines, expected);
    EXPECT_EQ(run.Files(), (QStringList{"bank.bin", "fw.sim"}));
    // Only the first 300 bytes are compared, as the section can hold more than the file. Seed 2
    // makes sure that this is the project and not the firmware.
    EXPECT_EQ(run.Device.Memory[1].left(300), Test_Pattern(300, 2));
}

// done / span x 100 from the worker's fields, polled every 100 ms; the bar
// starts again at 0 before each read-back and before the project.
TEST(Update_Sequence, Progress_From_The_Worker_Fields)
{
    Sequence_Run run;
    run.Put("bank.bin", Test_Pattern(300));
    run.Run({"NO", "NO", "PW", "PR"});
    // Write: 0 of 299, 128 of 299, 256 of 299; the read-back likewise.
    EXPECT_EQ(run.Progress, (QList<int>{0, 0, 42, 85, 0, 0, 42, 85}));
}

// A port that cannot be used: INIT keeps "Device Not Found", the asked
// stages say "Not Used" rather than waiting, the reason (and for a
// permission problem the hint) is printed and signalled, and the exit status
// tells permission apart from the other causes.
struct Port_Problem_Case
{
    const char* name;
    // The system error the fake device gives for the failed open. 0 means that there was none, and
    // the reason then says that the port did not open in time.
    int open_errno;
    QString reason_start; // the reason begins with this
    bool hint;
    Update_Exit_Code exit_code;
};

void PrintTo(const Port_Problem_Case& c, std::ostream* os)
{
    *os << c.name;
}

class Sequence_Port_Problem : public testing::TestWithParam<Port_Problem_Case>
{};

TEST_P(Sequence_Port_Problem, Reason_Stages_And_Exit_Code)
{
    const Port_Problem_Case& c = GetParam();
    Sequence_Run run;
    Both_Files(run);
    run.Device.Open_Result = 0;
    run.Device.Open_Errno = c.open_errno;
    // Built here and not through Run(), because the signal has to be connected before
    // Auto_Update() and the exit status read after it. The port is given as plain "ttyFAKE0",
    // while the messages are expected to name "/dev/ttyFAKE0".
    Update_Sequence seq(
        Parse_Command_Line({"ttyFAKE0", "FW", "FR", "PW", "PR", run.Path("fw.sim"), run.Path("bank.bin")}),
        run.Services());
    QStringList signalled;
    // Each signal adds two entries, reason and hint, so the size of 2 checked below also proves
    // that it came exactly once.
    QObject::connect(&seq, &Update_Sequence::Problem_Found,
                     [&](const QString& reason, const QString& hint) { signalled << reason << hint; });
    seq.Auto_Update();

    ASSERT_GE(run.Lines.size(), 4);
    EXPECT_EQ(run.Lines[1], "INIT: Device Not Found | FIRMWARE: Not Used | PROJECT: Not Used");
    EXPECT_TRUE(run.Lines[2].startsWith("error: " + c.reason_start)) << run.Lines[2].toStdString();
    EXPECT_EQ(run.Lines.size(), c.hint ? 5 : 4) << run.Lines.join('\n').toStdString();
    if (c.hint) {
        EXPECT_EQ(run.Lines[3], Port_Permission_Hint(QStringLiteral("ttyFAKE0")));
        EXPECT_EQ(run.Lines[3],
                  "hint: permission denied on /dev/ttyFAKE0. Your user is not in the group 'dialout', which "
                  "may use the port. Add it, then log out and in again:\n"
                  "  sudo usermod -aG dialout $USER");
    }
    EXPECT_EQ(run.Lines.last(), "sequence ended");
    ASSERT_EQ(signalled.size(), 2);
    // The signal carries the bare reason, and only the printed line has "error: " in front. The
    // signalled hint likewise lacks the opening words of the printed one.
    EXPECT_EQ("error: " + signalled[0], run.Lines[2]);
    EXPECT_EQ(
        signalled[1],
        c.hint ? "Your user is not in the group 'dialout', which may use the port. Add it, then log out and "
                 "in again:\n  sudo usermod -aG dialout $USER"
               : QString());
    EXPECT_EQ(seq.Exit_Code(), c.exit_code);
    EXPECT_TRUE(run.Device.Jobs.isEmpty());
}

// Different errors may share a reason: ENOENT and ENXIO both read as a port that does not exist,
// ENOTTY and EISDIR as something that is no serial port. An error without wording of its own, such
// as EIO, shows the system's text. Only EACCES brings the hint and Exit_Port_Permission.
INSTANTIATE_TEST_SUITE_P(
    Causes, Sequence_Port_Problem,
    testing::Values(
        Port_Problem_Case{"Permission_Denied", EACCES, "Permission denied on /dev/ttyFAKE0.", true,
                          Exit_Port_Permission},
        Port_Problem_Case{"Missing", ENOENT, "/dev/ttyFAKE0 does not exist", false, Exit_Port_Not_Opened},
        Port_Problem_Case{"Adapter_Without_Device", ENXIO, "/dev/ttyFAKE0 does not exist", false,
                          Exit_Port_Not_Opened},
        Port_Problem_Case{"Not_A_Serial_Port", ENOTTY, "/dev/ttyFAKE0 is not a serial port.", false,
                          Exit_Port_Not_Opened},
        Port_Problem_Case{"A_Folder", EISDIR, "/dev/ttyFAKE0 is not a serial port.", false,
                          Exit_Port_Not_Opened},
        Port_Problem_Case{"Held_By_Another_Program", EBUSY, "/dev/ttyFAKE0 is in use by another program",
                          false, Exit_Port_Not_Opened},
        Port_Problem_Case{"Not_Open_In_Time", 0, "/dev/ttyFAKE0 did not open in time.", false,
                          Exit_Port_Not_Opened},
        Port_Problem_Case{"Other_Refusal", EIO, "/dev/ttyFAKE0 cannot be opened: Input/output error.", false,
                          Exit_Port_Not_Opened}),
    [](const testing::TestParamInfo<Port_Problem_Case>& info) { return std::string(info.param.name); });

// A device that never answered: its port opened, so INIT keeps "OK" (only a
// port that does not open is "Device Not Found"); the stage ends in "Error"
// and the last error line says what to check. The run tells it apart from a
// faulty device, whose first blocks went through, and from a late one.
TEST(Update_Sequence, Silent_Device_Ends_Its_Stage_In_Error)
{
    // The start of the message that belongs to a silent device alone: the first run below must end
    // its details with it, the other two must not contain it.
    const QString silent_reason = "No answer from the device on /dev/ttyFAKE0";
    Sequence_Run run;
    Both_Files(run);
    run.Device.Silent = true;
    Update_Sequence seq(Parse_Command_Line({"/dev/ttyFAKE0", "FW", "FR", "PW", "PR", run.Path("fw.sim"),
                                            run.Path("bank.bin")}),
                        run.Services());
    seq.Auto_Update();
    // The port opened, so no port problem is recorded even though nothing answered.
    EXPECT_EQ(seq.Problem().Kind, Port_Problem_Kind::None);
    EXPECT_TRUE(run.Lines.contains("INIT: OK | FIRMWARE: Error | PROJECT: Waiting..."))
        << run.Lines.join('\n').toStdString();
    EXPECT_FALSE(run.Lines.join('\n').contains("Not Found"));
    ASSERT_FALSE(run.Details.isEmpty());
    EXPECT_TRUE(run.Details.last().startsWith(silent_reason)) << run.Details.last().toStdString();
    EXPECT_EQ(seq.Exit_Code(), Exit_Stage_Error);

    Sequence_Run faulty;
    Both_Files(faulty);
    faulty.Device.Fail_Writes = true;
    // These are the same codes a silent device ends with, so only the printed details can tell the
    // two apart.
    EXPECT_EQ(faulty.Run(All_Flags), (std::array<int, 3>{1, 5, 1}));
    EXPECT_FALSE(faulty.Details.join('\n').contains(silent_reason)) << "a device that answered is not silent";

    // Every acknowledge too late: the device is there, and the job's error says what it did.
    Sequence_Run late;
    Both_Files(late);
    late.Device.Late = true;
    EXPECT_EQ(late.Run(All_Flags), (std::array<int, 3>{1, 5, 1}));
    EXPECT_FALSE(late.Lines.join('\n').contains("Not Found")) << late.Lines.join('\n').toStdString();
    EXPECT_FALSE(late.Details.join('\n').contains(silent_reason)) << "a late device is no silent one";
    EXPECT_TRUE(late.Details.join('\n').contains("later than the 11 s the protocol allows"));
}

// A stop asked for while a job runs ends the run at once: the job is
// abandoned, nothing later is started, the reserved read-back file is gone
// once the sequence is, and the exit status is not OK.
TEST(Update_Sequence, Stop_During_A_Job)
{
    struct Stop_Case
    {
        const char* name;
        int firm_code_to_stop_at;
        QStringList jobs;
    };
    // Each list ends with the job that was running when the stop came. A project write in it would
    // mean that the run had gone on.
    const Stop_Case cases[] = {
        {"during_write", Stage_Writing, {"write 0 200"}},
        {"during_read_back", Stage_Reading, {"write 0 200", "read 0 200"}},
    };
    for (const Stop_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sequence_Run run;
        Both_Files(run);
        {
            // The inner braces destroy the sequence before the folder is listed, because the
            // reserved read-back file need only be gone by then. The run stays outside them, as
            // its records are still read.
            Update_Sequence seq(Parse_Command_Line({"/dev/ttyFAKE0", "FW", "FR", "PW", "PR",
                                                    run.Path("fw.sim"), run.Path("bank.bin")}),
                                run.Services());
            // The lambda is called directly from within Auto_Update(), so the stop arrives in the
            // middle of the run, at the moment the firmware stage takes on the wanted code.
            QObject::connect(&seq, &Update_Sequence::Status_Changed, [&](int, int firm, int) {
                if (firm == c.firm_code_to_stop_at)
                    seq.Request_Stop();
            });
            seq.Auto_Update();
            EXPECT_TRUE(seq.Has_Ended());
            EXPECT_TRUE(seq.Was_Interrupted());
            EXPECT_NE(seq.Exit_Code(), Exit_OK);
        }
        QStringList jobs;
        for (const QString& job : run.Device.Jobs)
            jobs << job.section(' ', 0, 2);
        EXPECT_EQ(jobs, c.jobs);
        // An interrupted run says so in a line of its own and still closes with "sequence ended",
        // like a run that finished.
        EXPECT_TRUE(run.Lines.join('\n').contains("interrupted: "));
        EXPECT_EQ(run.Lines.last(), "sequence ended");
        EXPECT_EQ(run.Files(), (QStringList{"bank.bin", "fw.sim"}));
    }
}

} // namespace
