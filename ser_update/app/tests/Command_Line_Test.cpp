// The command line: flags by position in upper case, read-back flags
// dropped without their write flag, the layout it selects, and the
// options answered without a window.
#include "Program_Options.h"
#include "Update_Command.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the arguments, then the flags and layout expected after parsing. The flags
// are those left once a read-back without its write has been dropped, not those typed.
struct Command_Case
{
    // Becomes the last part of the test's name, so it must be unique and hold no blanks or dashes.
    const char* name;
    QStringList args;
    bool firm, read_firm, proj, read_proj;
    Start_Layout layout;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Command_Case. Without it a failing row would be shown as raw bytes.
void PrintTo(const Command_Case& c, std::ostream* os)
{
    *os << c.name;
}

class Command_Line : public testing::TestWithParam<Command_Case>
{};

TEST_P(Command_Line, Flags_And_Layout)
{
    const Command_Case& c = GetParam();
    const Update_Command cmd = Parse_Command_Line(c.args);
    // Counts what was passed, whether or not it was recognised: seven for All_No, although no flag
    // is set there.
    EXPECT_EQ(cmd.PCount, c.args.size());
    EXPECT_EQ(cmd.PFirm, c.firm);
    EXPECT_EQ(cmd.PRFirm, c.read_firm);
    EXPECT_EQ(cmd.PProj, c.proj);
    EXPECT_EQ(cmd.PRProj, c.read_proj);
    // The layout is worked out from the parsed command, so a dropped flag can't select the
    // automatic layout.
    EXPECT_EQ(Layout_For(cmd), c.layout);
}

const QString Port = QStringLiteral("/dev/ttyUSB0");

// The order is port, FW, FR, PW, PR, firmware file, project file, and a flag counts only in its
// own place. In Flag_At_Wrong_Position, PW stands where FW belongs, FW where FR belongs and FR
// where PW belongs, so none of the three is set. PR is in its place but has no project write to go
// with it and is dropped too. With arguments but no write left, the layout is No_Update; Service
// needs an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, Command_Line,
    testing::Values(Command_Case{"All_Four",
                                 {Port, "FW", "FR", "PW", "PR", "/a/fw.sim", "/b/bank.bin"},
                                 true,
                                 true,
                                 true,
                                 true,
                                 Start_Layout::Automatic},
                    Command_Case{"Lower_Case_Counts",
                                 {Port, "fw", "Fr", "pw", "pR", "f", "p"},
                                 true,
                                 true,
                                 true,
                                 true,
                                 Start_Layout::Automatic},
                    Command_Case{"Blank_Around_Flag",
                                 {Port, "FW ", "NO ", "PW ", "NO ", "f", "p"},
                                 true,
                                 false,
                                 true,
                                 false,
                                 Start_Layout::Automatic},
                    Command_Case{"Read_Back_Dropped_Without_Write",
                                 {Port, "NO", "FR", "PW", "NO", "f", "p"},
                                 false,
                                 false,
                                 true,
                                 false,
                                 Start_Layout::Automatic},
                    Command_Case{"Project_Read_Back_Dropped",
                                 {Port, "FW", "NO", "NO", "PR", "f", "p"},
                                 true,
                                 false,
                                 false,
                                 false,
                                 Start_Layout::Automatic},
                    Command_Case{"Flag_At_Wrong_Position",
                                 {Port, "PW", "FW", "FR", "PR", "f", "p"},
                                 false,
                                 false,
                                 false,
                                 false,
                                 Start_Layout::No_Update},
                    Command_Case{"All_No",
                                 {Port, "NO", "NO", "NO", "NO", "f", "p"},
                                 false,
                                 false,
                                 false,
                                 false,
                                 Start_Layout::No_Update},
                    Command_Case{"Only_Port", {Port}, false, false, false, false, Start_Layout::No_Update},
                    Command_Case{"No_Arguments", {}, false, false, false, false, Start_Layout::Service}),
    [](const testing::TestParamInfo<Command_Case>& info) { return std::string(info.param.name); });

TEST(Command_Line_Fields, Positions_And_Missing_Arguments)
{
    // Both paths hold a blank: each argument is taken whole and never split again.
    const Update_Command full =
        Parse_Command_Line({"/dev/ttyS0", "FW", "NO", "PW", "NO", "/x y/sim48270.sim", "/p q/bin/bank.bin"});
    EXPECT_EQ(full.Com_Port, "/dev/ttyS0");
    EXPECT_EQ(full.Firm_File, "/x y/sim48270.sim");
    EXPECT_EQ(full.Proj_File, "/p q/bin/bank.bin");

    // Four arguments end at the project write flag. Both writes stay requested with empty file
    // names, so parsing alone doesn't prove that there is a file to write; the sequence checks
    // that when each stage starts.
    const Update_Command shorter = Parse_Command_Line({"/dev/ttyS0", "FW", "NO", "PW"});
    EXPECT_TRUE(shorter.PFirm);
    EXPECT_TRUE(shorter.PProj);
    EXPECT_TRUE(shorter.Firm_File.isEmpty());
    EXPECT_TRUE(shorter.Proj_File.isEmpty());
}

} // namespace

// What the program answers before any window: options only in the first
// position (where a port path never begins with "-"), and at most seven
// arguments.
TEST(Program_Options, Requests)
{
    struct Case
    {
        QStringList args;
        // Rows that expect an error leave this at its zero value, which is never compared.
        Program_Request request; // when accepted
        // Serves as both verdict and text: a row expects refusal exactly when this is not empty,
        // and the message must then match in full.
        QString error;           // empty: accepted
    };
    // The first argument decides. "-h" before "--bogus" gives Help, while the reverse order is
    // refused for "--bogus". An option also comes before the limit of seven: "-V" with eight more
    // arguments still gives Version, but eight arguments starting with a port are refused. Behind
    // a port, "-b.bin" is an ordinary path. "--" is refused like any unknown option and does not
    // mark the end of options.
    const Case cases[] = {
        {{"--help"}, Program_Request::Help, {}},
        {{"-h", "whatever"}, Program_Request::Help, {}},
        {{"--version"}, Program_Request::Version, {}},
        {{"-V"}, Program_Request::Version, {}},
        {{"--verbose"}, {}, "unknown option '--verbose'"},
        {{"-"}, {}, "unknown option '-'"},
        {{"--", Port, "FW"}, {}, "unknown option '--'"},
        {{"-h", "--bogus"}, Program_Request::Help, {}},
        {{"--bogus", "-h"}, {}, "unknown option '--bogus'"},
        {{"--version=2"}, {}, "unknown option '--version=2'"},
        {{"-V", Port, "FW", "FR", "PW", "PR", "/a/my", "firmware.sim", "/b/bank.bin"},
         Program_Request::Version,
         {}},
        {{}, Program_Request::Run, {}},
        {{Port, "FW", "FR", "PW", "PR", "/a/--help", "-b.bin"}, Program_Request::Run, {}},
        {{Port, "FW", "FR", "PW", "PR", "/a/my", "firmware.sim", "/b/bank.bin"},
         {},
         "8 arguments, at most 7 are taken (quote a path that holds blanks)"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share one test.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result<Program_Request> request = Parse_Program_Options(c.args);
        EXPECT_EQ(request.Is_Ok(), c.error.isEmpty());
        // Checked for accepted rows as well: a successful result must carry an empty message.
        EXPECT_EQ(request.Error_Message(), c.error);
        // A failed EXPECT does not end the test, so this guard keeps Value() from being read on a
        // refused result.
        if (request.Is_Ok()) {
            EXPECT_EQ(request.Value(), c.request);
        }
    }
}
