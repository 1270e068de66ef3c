// LanFlash's command line, read before any window exists.
#include "LanFlash_Command_Line.h"

#include <gtest/gtest.h>

namespace {

using Action = LanFlash_Command::Action;

// One command line and its expected result. A refused one is judged by its error alone: what and
// check are filled in but not looked at.
struct Case
{
    const char* name;
    QStringList args;
    const char* error; // the start of the refusal; nullptr: accepted
    Action what;
    std::function<void(const LanFlash_Options&)> check;
};

} // namespace

TEST(LanFlash_Command_Line, Accepts_Asks_And_Refuses)
{
    // Shared by the empty command line and the one with Qt's own options, which proves that the
    // latter change nothing in LanFlash's options.
    const auto defaults = [](const LanFlash_Options& o) {
        EXPECT_TRUE(o.Job_Path.isEmpty());
        EXPECT_EQ(o.Timing.Reply_Timeout_Ms, 300);
        EXPECT_EQ(o.Timing.Max_Sends, 8);
        EXPECT_EQ(o.Close_After_Ms, 2000);
        EXPECT_EQ(o.Close_After_Failure_Ms, -1); // a failure stays until the user closes it
    };
    // For cases where the options do not matter. The callable must still exist, since calling an
    // empty std::function throws.
    const auto none = [](const LanFlash_Options&) {};
    const Case cases[] = {
        {"no arguments: the job beside the program", {}, nullptr, Action::Run, defaults},
        {"every option",
         {"--job", "/tmp/a job.xml", "--reply-timeout-ms", "50", "--attempts", "3", "--close-after-ms", "0",
          "--close-after-failure-ms", "1500"},
         nullptr,
         Action::Run,
         [](const LanFlash_Options& o) {
             EXPECT_EQ(o.Job_Path, QStringLiteral("/tmp/a job.xml"));
             EXPECT_EQ(o.Timing.Reply_Timeout_Ms, 50);
             EXPECT_EQ(o.Timing.Max_Sends, 3);
             // Zero is a valid delay, while --attempts refuses it: its range starts at 1.
             EXPECT_EQ(o.Close_After_Ms, 0);
             EXPECT_EQ(o.Close_After_Failure_Ms, 1500);
         }},
        {"short job option and = form",
         {"-j", "x.xml", "--attempts=12"},
         nullptr,
         Action::Run,
         [](const LanFlash_Options& o) {
             // The short option takes its value from the next argument; --attempts=12 carries its
             // value in the same one.
             EXPECT_EQ(o.Job_Path, QStringLiteral("x.xml"));
             EXPECT_EQ(o.Timing.Max_Sends, 12);
         }},
        {"Qt's window-system options pass to the application",
         {"-platform", "offscreen"},
         nullptr,
         Action::Run,
         defaults},
        {"--help", {"--help"}, nullptr, Action::Help, none},
        {"-h", {"-h"}, nullptr, Action::Help, none},
        {"help wins over a bad value", {"--attempts", "abc", "--help"}, nullptr, Action::Help, none},
        {"--version", {"--version"}, nullptr, Action::Version, none},
        {"-V", {"-V"}, nullptr, Action::Version, none},
        {"-v", {"-v"}, nullptr, Action::Version, none},
        {"attempts not a number",
         {"--attempts", "abc"},
         "--attempts: \"abc\" is not a whole number from 1 to 1000",
         Action::Run,
         none},
        {"attempts zero", {"--attempts", "0"}, "--attempts: \"0\" is not a whole number", Action::Run, none},
        {"negative timeout", {"--reply-timeout-ms", "-5"}, "--reply-timeout-ms: \"-5\"", Action::Run, none},
        {"number with trailing text",
         {"--close-after-ms", "10s"},
         "--close-after-ms: \"10s\"",
         Action::Run,
         none},
        {"stray argument", {"LanFlash.xml"}, "unexpected argument \"LanFlash.xml\"", Action::Run, none},
        {"unknown option", {"--bogus"}, "Unknown option 'bogus'", Action::Run, none},
        {"option without its value", {"--attempts"}, "Missing value after '--attempts'", Action::Run, none},
        {"empty job path", {"--job", ""}, "--job: the path is empty", Action::Run, none},
    };
    // All cases run in one test, so each message carries the case's name to tell which one broke.
    for (const Case& c : cases) {
        const Result<LanFlash_Command> command = Parse_LanFlash_Command_Line(c.args);
        if (c.error) {
            ASSERT_FALSE(command.Is_Ok()) << c.name;
            // Only the start is compared. A case can therefore give the full text, as for "abc"
            // with its range of 1 to 1000, or stop after the quoted value.
            EXPECT_TRUE(command.Error_Message().startsWith(QLatin1String(c.error)))
                << c.name << ": " << command.Error_Message().toStdString();
            // A refusal has to stay on a single line, including those whose wording comes from
            // Qt's parser, such as the unknown option.
            EXPECT_FALSE(command.Error_Message().contains(QLatin1Char('\n'))) << c.name;
            // A refused command has no value, so the checks below must not be reached.
            continue;
        }
        // An ASSERT leaves the whole test, not just this round: the cases after it do not run.
        // That is needed here because Value() is read next.
        ASSERT_TRUE(command.Is_Ok()) << c.name << ": " << command.Error_Message().toStdString();
        EXPECT_EQ(command.Value().What, c.what) << c.name;
        c.check(command.Value().Options);
    }
}

TEST(LanFlash_Command_Line, Usage_Names_The_Program_Its_Options_And_Exit_Statuses)
{
    // Help and version are successful results that carry their output in Text, so the wording can
    // be tested without capturing what a program prints.
    const Result<LanFlash_Command> help = Parse_LanFlash_Command_Line({QStringLiteral("--help")});
    ASSERT_TRUE(help.Is_Ok());
    const QString& text = help.Value().Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Usage: LanFlash [options]\n"))) << text.toStdString();
    // Looks for the pieces one by one, so the layout and the order of the usage may change freely.
    for (const char* part :
         {"--job <path>", "--attempts <n>", "--reply-timeout-ms <ms>", "--close-after-ms <ms>",
          "--close-after-failure-ms <ms>", "Exit status:", "error: <what failed>"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    // The parser accepts -platform, as the table above shows, yet the usage must not list it.
    EXPECT_FALSE(text.contains(QLatin1String("platform"))) << "Qt's own options stay out of the usage";

    const Result<LanFlash_Command> version = Parse_LanFlash_Command_Line({QStringLiteral("--version")});
    ASSERT_TRUE(version.Is_Ok());
    // The version macro has to be a string literal: the compiler joins it with its neighbours into
    // one text.
    EXPECT_EQ(version.Value().Text, QStringLiteral("LanFlash " PLEXOR_VERSION "\n"));
}
