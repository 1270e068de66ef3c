// The automatic sequence against a fake device: the outcome table, the
// order of its steps, and the stops after a refusal or a failed job.
#include "Port_Hint.h"
#include "Sequence_Fixture.h"
#include "Status_Codes.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

const QStringList All_Flags{"FW", "FR", "PW", "PR"};

struct Outcome_Case
{
    const char* name;
    QStringList flags;
    std::function<void(Sequence_Run&)> set_up;
    std::array<int, 3> codes;
    QStringList jobs; // "write 0 300" ..., read jobs by section and size only
    QList<int> pauses;
};

void Both_Files(Sequence_Run& r)
{
    r.Put("fw.sim", Test_Pattern(200, 1));
    r.Put("bank.bin", Test_Pattern(300, 2));
}

void PrintTo(const Outcome_Case& c, std::ostream* os)
{
    *os << c.name;
}

class Sequence_Outcome : public testing::TestWithParam<Outcome_Case>
{};

TEST_P(Sequence_Outcome, Final_Codes_Jobs_And_Pauses)
{
    const Outcome_Case& c = GetParam();
    Sequence_Run run;
    c.set_up(run);
    EXPECT_EQ(run.Run(c.flags), c.codes);
    QStringList jobs;
    for (const QString& job : run.Device.Jobs)
        jobs << job.section(' ', 0, 2);
    EXPECT_EQ(jobs, c.jobs);
    EXPECT_EQ(run.Pauses, c.pauses);
    EXPECT_EQ(run.Lines.last(), "sequence ended");
    EXPECT_EQ(run.Lines.value(run.Lines.size() - 2), Status_Report_Line(c.codes[0], c.codes[1], c.codes[2]));
    // No read-back file is ever left behind.
    for (const QString& file : run.Files())
        EXPECT_FALSE(file.endsWith(".b79")) << file.toStdString();
}

const QList<int> Full_Pauses{1200, 500, 500, 500, 500};

INSTANTIATE_TEST_SUITE_P(
    Cases, Sequence_Outcome,
    testing::Values(Outcome_Case{"Port_Does_Not_Open",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Open_Result = 0;
                                 },
                                 {2, 1, 1},
                                 {},
                                 {1200}},
                    Outcome_Case{"Firmware_File_Missing",
                                 All_Flags,
                                 [](Sequence_Run& r) { r.Put("bank.bin", Test_Pattern(300)); },
                                 {1, 7, 1},
                                 {},
                                 {1200, 500, 500}},
                    Outcome_Case{"Firmware_Read_Back_Differs",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Corrupt_Section = 0;
                                     r.Device.Corrupt_Offset = 199;
                                 },
                                 {1, 6, 1},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500}},
                    Outcome_Case{"Firmware_Write_Refused",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Write_Result = -1;
                                 },
                                 {1, 5, 1},
                                 {},
                                 {1200, 500, 500}},
                    Outcome_Case{"Firmware_Larger_Than_Section",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     r.Put("fw.sim", Test_Pattern(131073));
                                     r.Put("bank.bin", Test_Pattern(300));
                                 },
                                 {1, 5, 1},
                                 {},
                                 {1200, 500, 500}},
                    Outcome_Case{"Firmware_Write_Gives_Up",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Fail_Writes = true;
                                 },
                                 {1, 5, 1},
                                 {"write 0 200"},
                                 {1200, 500, 500}},
                    Outcome_Case{"Firmware_Read_Back_Refused",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Read_Result = -2;
                                 },
                                 {1, 5, 1},
                                 {"write 0 200"},
                                 {1200, 500, 500, 500}},
                    Outcome_Case{"Empty_Firmware_File",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     r.Put("fw.sim", {});
                                     r.Put("bank.bin", Test_Pattern(3));
                                 },
                                 {1, 5, 1},
                                 {},
                                 {1200, 500, 500}},
                    Outcome_Case{"Project_File_Missing",
                                 All_Flags,
                                 [](Sequence_Run& r) { r.Put("fw.sim", Test_Pattern(200)); },
                                 {1, 2, 7},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500}},
                    Outcome_Case{"Project_Read_Back_Differs",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Corrupt_Section = 1;
                                     r.Device.Corrupt_Offset = 0;
                                 },
                                 {1, 2, 6},
                                 {"write 0 200", "read 0 200", "write 1 300", "read 1 300"},
                                 Full_Pauses},
                    Outcome_Case{"Read_Back_Gives_Up",
                                 All_Flags,
                                 [](Sequence_Run& r) {
                                     Both_Files(r);
                                     r.Device.Fail_Reads = true;
                                 },
                                 {1, 5, 1},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500}},
                    Outcome_Case{"All_Done_With_Read_Back",
                                 All_Flags,
                                 Both_Files,
                                 {1, 2, 2},
                                 {"write 0 200", "read 0 200", "write 1 300", "read 1 300"},
                                 Full_Pauses},
                    Outcome_Case{"All_Done_Without_Read_Back",
                                 {"FW", "NO", "PW", "NO"},
                                 Both_Files,
                                 {1, 2, 2},
                                 {"write 0 200", "write 1 300"},
                                 Full_Pauses},
                    Outcome_Case{"Project_Only_Read_Back_Dropped",
                                 {"NO", "FR", "PW", "NO"},
                                 [](Sequence_Run& r) { r.Put("bank.bin", Test_Pattern(300)); },
                                 {1, 0, 2},
                                 {"write 1 300"},
                                 {1200, 500, 500, 500}},
                    Outcome_Case{"Firmware_Only",
                                 {"FW", "FR", "NO", "PR"},
                                 Both_Files,
                                 {1, 2, 0},
                                 {"write 0 200", "read 0 200"},
                                 {1200, 500, 500, 500}}),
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
    EXPECT_EQ(run.Device.Jobs.value(1), "read 0 200 " + run.Path("USB20243597245.b79"));
    EXPECT_EQ(run.Device.Jobs.value(3), "read 1 300 " + run.Path("bank.binParGen_20243597245.b79"));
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

TEST(Update_Sequence, Permission_Denied_Prints_The_Device_Group)
{
    Sequence_Run run;
    const QString port = run.Put("ttyPERM", {});
    run.Device.Open_Result = 0;
    run.Device.Open_Errno = EACCES;
    Update_Sequence seq(Parse_Command_Line({port, "FW", "NO", "NO", "NO", "f", "p"}), run.Services());
    seq.Auto_Update();
    EXPECT_EQ(seq.Init_Code(), Init_Not_Found);
    ASSERT_EQ(run.Lines.size(), 4);
    EXPECT_EQ(run.Lines[2], Port_Permission_Hint(port));
    EXPECT_TRUE(run.Lines[2].contains("'" + Port_Group(port) + "'"));
    EXPECT_FALSE(Port_Group(port).isEmpty());
    // A bare device name is the device in /dev, as the worker opens it.
    EXPECT_FALSE(Port_Group("tty").isEmpty());
    EXPECT_EQ(Port_Group("tty"), Port_Group("/dev/tty"));
    EXPECT_TRUE(Port_Permission_Hint("tty").startsWith("hint: permission denied on /dev/tty;"));

    Sequence_Run other;
    other.Device.Open_Result = 0;
    other.Device.Open_Errno = ENOENT;
    other.Run(All_Flags);
    EXPECT_EQ(other.Lines.size(), 3) << "no hint for a port that is simply missing";
}

} // namespace
