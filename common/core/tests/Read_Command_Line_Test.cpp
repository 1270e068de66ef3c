// Faults of a command line named from the left, whatever Qt reports first,
// and the words before a fault still read.
#include "Read_Command_Line.h"

#include <gtest/gtest.h>

namespace {

using Kind = Command_Line_Fault::Kind;

// Fixture with three flags that take no value and Port, which takes one. Google Test builds a new
// fixture for each test, but the calls within a test share one Parser, so each read has to replace
// what the read before left in it.
struct Reader : ::testing::Test
{
    QCommandLineParser Parser;
    const QCommandLineOption Help{QStringList{"h", "help"}};
    const QCommandLineOption Version{QStringList{"V", "version"}};
    const QCommandLineOption Port{QStringList{"p", "port"}, "port", "PORT"};
    const QCommandLineOption Json{QStringLiteral("json")};

    Reader() { Parser.addOptions({Help, Version, Port, Json}); }
};

TEST_F(Reader, Names_The_First_Fault_From_The_Left)
{
    struct Case
    {
        const char* Name;
        QStringList Args;
        // The rows with -1 set no limit. With 2, the operands a and b pass and c is the fault; the
        // value x of -p does not count. After a double dash -p is an operand itself, so with a
        // limit of 1 the x at index 2 is one too many.
        int Max_Operands;
        std::optional<Kind> What; // none: the line is read
        // Counted from 0 in Args, without a program name: in -p a --pots x the fault is at 2.
        int Index;
        // An unknown option keeps its dashes, and of the group -xyz just -x is named. A value
        // fault gives the bare name as it was typed, port or p.
        QString Fault_Name;
        QStringList Ports_Before; // what the parser holds: all, or the words before the fault
    } cases[] = {
        {"a good line", {"-p", "a", "dir", "--port=b"}, -1, {}, 0, {}, {"a", "b"}},
        {"a value that looks like an option", {"--port", "--bogus"}, -1, {}, 0, {}, {"--bogus"}},
        {"unknown long", {"-p", "a", "--pots", "x"}, -1, Kind::Unknown_Option, 2, "--pots", {"a"}},
        {"unknown long of one letter", {"--x"}, -1, Kind::Unknown_Option, 0, "--x", {}},
        {"unknown short in a group", {"-xyz"}, -1, Kind::Unknown_Option, 0, "-x", {}},
        // Qt names the unknown option first and the value fault last.
        {"value on a flag before an unknown",
         {"--json=yes", "--pots"},
         -1,
         Kind::Unexpected_Value,
         0,
         "json",
         {}},
        {"unknown before a value on a flag",
         {"--pots", "--json=yes"},
         -1,
         Kind::Unknown_Option,
         0,
         "--pots",
         {}},
        {"two values on flags",
         {"-p", "a", "--json=1", "--help=2"},
         -1,
         Kind::Unexpected_Value,
         2,
         "json",
         {"a"}},
        {"missing value at the end", {"-p", "a", "dir", "--port"}, -1, Kind::Missing_Value, 3, "port", {"a"}},
        {"missing value of a short one", {"-p"}, -1, Kind::Missing_Value, 0, "p", {}},
        {"one operand too many", {"a", "-p", "x", "b", "c"}, 2, Kind::Extra_Operand, 4, "c", {"x"}},
        {"operands past a double dash count", {"--", "-p", "x"}, 1, Kind::Extra_Operand, 2, "x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<Command_Line_Fault> fault = Read_Command_Line(Parser, c.Args, c.Max_Operands);
        // Asserted, not just expected, because c.What is dereferenced below whenever there is a
        // fault.
        ASSERT_EQ(fault.has_value(), c.What.has_value());
        if (fault) {
            EXPECT_EQ(fault->What, *c.What);
            EXPECT_EQ(fault->Index, c.Index);
            EXPECT_EQ(fault->Name, c.Fault_Name);
        }
        // Values given by the short and the long name land in one list, in the order of the
        // command line.
        EXPECT_EQ(Parser.values(Port), c.Ports_Before);
    }
}

TEST_F(Reader, Tells_Which_Option_Came_First)
{
    EXPECT_FALSE(Read_Command_Line(Parser, {"--version", "-h"}));
    // Help stands first in the list asked for, yet Version is the answer: the order on the command
    // line decides. The result is one of the pointers passed in, so addresses can be compared.
    EXPECT_EQ(First_Given(Parser, {&Help, &Version}), &Version);
    EXPECT_FALSE(Read_Command_Line(Parser, {"dir", "-h", "-V"}));
    EXPECT_EQ(First_Given(Parser, {&Help, &Version}), &Help);
    EXPECT_FALSE(Read_Command_Line(Parser, {"--json"}));
    // An option that was given but not asked about does not count, and the options of the two
    // reads before are gone.
    EXPECT_EQ(First_Given(Parser, {&Help, &Version}), nullptr);

    // A --help before a fault is still read; one after it is not.
    ASSERT_TRUE(Read_Command_Line(Parser, {"--help", "--bogus"}));
    EXPECT_EQ(First_Given(Parser, {&Help, &Version}), &Help);
    ASSERT_TRUE(Read_Command_Line(Parser, {"--bogus", "--help"}));
    // The null result also shows that the --help of the read before did not linger.
    EXPECT_EQ(First_Given(Parser, {&Help, &Version}), nullptr);
}

} // namespace
