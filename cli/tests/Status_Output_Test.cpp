// What a run prints: JSON lines for scripts, live lines on a terminal,
// and the exit status of a run of many devices.
#include "Status_Output.h"
#include <gtest/gtest.h>

namespace {

// Project_Dir is fixed because the summary test expects "/p" back for each device; fields not set
// here, such as Signal and Half_Written, keep their defaults until a caller changes them.
Target_Outcome Outcome(const char* target, int exit, bool changed, const char* error = "")
{
    Target_Outcome o;
    o.Target = target;
    o.Project_Dir = "/p";
    o.Exit = exit;
    o.Changed = changed;
    o.Error = error;
    return o;
}

// The exit status follows the shell's rule of 128 plus the signal number, so signal 15 gives 143;
// Signal is filled in as well.
Target_Outcome Interrupted(const char* target, int signal)
{
    Target_Outcome o = Outcome(target, 128 + signal, false, "interrupted");
    o.Signal = signal;
    return o;
}

TEST(Status_Output, Json_Lines_And_Summary)
{
    // An unset "changed" and an empty reason leave their keys out of the line, so a script sees
    // only what is known at that stage.
    EXPECT_EQ(Status_Json({"/dev/ttyUSB0", "firmware", "writing", 42, std::nullopt, {}}),
              R"({"target":"/dev/ttyUSB0","stage":"firmware","status":"writing","percent":42})");
    // A "changed" that is set to false is still printed, unlike an unset one, and the quote inside
    // the target must come out escaped.
    EXPECT_EQ(Status_Json({"a\"b", "done", "unchanged", 100, false, {}}),
              R"({"target":"a\"b","stage":"done","status":"unchanged","percent":100,"changed":false})");
    EXPECT_EQ(
        Status_Json({"a", "firmware", "interrupted", 0, std::nullopt, "interrupted"}),
        R"({"target":"a","stage":"firmware","status":"interrupted","percent":0,"reason":"interrupted"})");
    // A failed device can have been changed too: b counts under both "failed" and "changed", while
    // a, with exit 0, counts only under "ok". The keys "error" and "half_written" appear only for
    // b.
    Target_Outcome bad = Outcome("b", Exit_Stage_Error, true, "firmware: Error");
    bad.Half_Written = true;
    EXPECT_EQ(
        Summary_Json({Outcome("a", 0, false), bad}, 5),
        R"({"summary":true,"exit":5,"ok":1,"failed":1,"changed":1,"devices":[)"
        R"({"target":"a","project":"/p","exit":0,"changed":false},)"
        R"({"target":"b","project":"/p","exit":5,"changed":true,"error":"firmware: Error","half_written":true}]})");
}

TEST(Status_Output, Exit_Status_Of_A_Run)
{
    struct Case
    {
        const char* Name;
        std::vector<Target_Outcome> Outcomes;
        int Exit;
    } cases[] = {
        {"all OK", {Outcome("a", 0, true), Outcome("b", 0, false)}, 0},
        {"first failed device wins",
         {Outcome("a", 0, true), Outcome("b", 6, true), Outcome("c", 3, false)},
         6},
        {"permission", {Outcome("a", 4, false)}, 4},
        {"a signal outweighs an earlier failure", {Outcome("a", 5, false), Interrupted("b", 15)}, 128 + 15},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Fleet_Exit_Code(c.Outcomes), c.Exit);
    }
}

TEST(Status_Output, Json_Keeps_One_Line_Per_Tenth_Of_A_Transfer)
{
    QStringList lines;
    // The sink appends each text it is handed, so the size of the list is the number of lines
    // printed.
    Status_Output out(false, {"a"}, [&lines](const QString& t) { lines << t; });
    for (int p = 0; p <= 100; ++p)
        out.Show({"a", "firmware", "writing", p, std::nullopt, {}});
    out.Show({"a", "firmware", "ok", 100, true, {}});
    // The 101 writing updates shrink to 11 lines, one each for 0, 10, and so on to 100; the final
    // "ok" adds the twelfth although its percent is again 100.
    EXPECT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines.last().contains(R"("status":"ok")"));
}

TEST(Status_Output, Terminal_Redraws_One_Line_Per_Device)
{
    QString screen;
    // The sink overwrites instead of appending, so screen holds only the latest redraw.
    Status_Output out(true, {"/dev/ttyUSB0", "/dev/ttyUSB1"}, [&screen](const QString& t) { screen = t; });
    out.Show({"/dev/ttyUSB1", "configuration", "writing", 50, std::nullopt, {}});
    // The first update is for ttyUSB1, yet the drawing starts with ttyUSB0: lines keep the order
    // given to the constructor, and a device without a status has its line too.
    EXPECT_TRUE(screen.startsWith("\r\x1b[2K/dev/ttyUSB0")) << screen.toStdString();
    out.Show({"/dev/ttyUSB0", "firmware", "reading", 10, std::nullopt, {}});
    EXPECT_TRUE(screen.startsWith("\x1b[2A")) << "moves up over the two lines it drew";
    const QStringList lines = screen.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("firmware") && lines[0].contains("reading") && lines[0].contains(" 10%"));
    // The second update was for the other device, so this line shows that a redraw repeats each
    // device's last known status.
    EXPECT_TRUE(lines[1].contains("configuration") && lines[1].contains(" 50%"));
    EXPECT_TRUE(lines[1].contains("left"));
}

} // namespace

// The whole run's progress weighs each transfer by its bytes: the small
// configuration part after the firmware does not start the count anew,
// and a part found the same drops the writes it will not need.
TEST(Run_Estimate, Whole_Run_Percent_Follows_The_Bytes_Of_Every_Transfer)
{
    const auto at = [](const char* stage, const char* status, int percent) {
        return Target_Status{"t", stage, status, percent, std::nullopt, {}};
    };
    Update_Choice write_all;
    Update_Choice if_different;
    if_different.If_Different = true;
    Update_Choice verify;
    verify.Verify_Only = true;
    // Whole is blocks moved over blocks expected. Writing everything takes 8 + 8 for the firmware
    // and 2 + 2 for the configuration, 20 in all: half the firmware write is 4/20 = 20, and 17/20
    // = 85 once the configuration is half written. With If_Different an unchanged firmware costs
    // only its 8 read, and a differing configuration 2 compared, 2 written and 2 read back: 11/14
    // gives 78, rounded down. Verifying reads 8 + 2, so 8/10 = 80.
    struct Case
    {
        const char* Name;
        Update_Choice Choice;
        std::vector<Target_Status> Statuses;
        int Whole;
    } cases[] = {
        {"firmware half written", write_all, {at("firmware", "writing", 50)}, 20},
        {"firmware written, read back half",
         write_all,
         {at("firmware", "writing", 100), at("firmware", "reading", 50)},
         60},
        {"configuration under way after the firmware",
         write_all,
         {at("firmware", "writing", 100), at("firmware", "reading", 100), at("firmware", "ok", 100),
          at("configuration", "writing", 50)},
         85},
        {"firmware the same: only the configuration is left",
         if_different,
         {at("firmware", "reading", 100), at("firmware", "same", 100), at("configuration", "reading", 100),
          at("configuration", "differs", 100), at("configuration", "writing", 50)},
         78},
        {"verify reads each part once",
         verify,
         {at("firmware", "reading", 100), at("configuration", "reading", 0)},
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // 8 blocks of firmware, 2 of configuration.
        Run_Estimate estimate({1024, 256, c.Choice});
        // The statuses are fed in the order a run reports them, because the total depends on
        // earlier results such as "same"; only the last percentage is checked.
        for (const Target_Status& status : c.Statuses)
            estimate.Follow(status);
        EXPECT_EQ(estimate.Whole_Percent(), c.Whole);
    }
}
