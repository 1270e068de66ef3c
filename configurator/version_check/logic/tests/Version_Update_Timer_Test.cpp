// The main window's update timer and its link label.
#include "UComon.h"
#include "ULanguage.h"
#include "Update_Link.h"
#include "Version_Check.h"
#include "Version_Update_Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh timer, label and counting check. The application state is global, so it
// is reset before and after each test to keep one test's settings out of the next. The default
// texts are loaded because the link's words come from them.
class Update_Timer_Test : public testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Application_State();
        Load_Default_Texts();
        Timer.setInterval(Update_First_Interval_Ms);
        LL_Update.hide();
    }
    void TearDown() override { Reset_Application_State(); }

    // A check that notes whether the timer rested while it ran.
    std::function<bool()> Check_Returning(bool newer)
    {
        // The check captures the fixture, which is sound because each Update_Link_Timer is local
        // to a test body and is gone before the fixture's members are.
        return [this, newer] {
            ++Checks;
            Timer_Active_During_Check = Timer.isActive();
            return newer;
        };
    }

    QTimer Timer;
    QLabel LL_Update;
    int Checks = 0;
    // Starts as true, so finding it false proves that a check ran while the timer was stopped.
    bool Timer_Active_During_Check = true;
};

// Calls the tick by hand on a running timer, so nothing has to wait for the interval. The timer
// must be stopped during the check and be running again afterwards with the repeat interval.
TEST_F(Update_Timer_Test, Newer_Version_Shows_The_Link_And_Rearms_For_Two_Hours)
{
    Update_Link_Timer update(&Timer, &LL_Update, QStringLiteral("http://host.example"), nullptr,
                             Check_Returning(true));
    Timer.start();
    update.Timer_UpdateTimer();

    EXPECT_EQ(Checks, 1);
    EXPECT_FALSE(Timer_Active_During_Check);
    EXPECT_FALSE(LL_Update.isHidden());
    EXPECT_EQ(LL_Update.text(),
              QStringLiteral("<a href=\"http://host.example/Home/download/download.asp#HD48270\">"
                             "New Version Available. Click Here for more Details</a>"));
    EXPECT_TRUE(Timer.isActive());
    EXPECT_EQ(Timer.interval(), Update_Repeat_Interval_Ms);
}

TEST_F(Update_Timer_Test, No_Newer_Version_Hides_The_Link)
{
    Update_Link_Timer update(&Timer, &LL_Update, QStringLiteral("http://host.example"), nullptr,
                             Check_Returning(false));
    // The label is shown first, otherwise it would count as hidden even if the tick did nothing.
    LL_Update.show();
    update.Timer_UpdateTimer();
    EXPECT_TRUE(LL_Update.isHidden());
    EXPECT_TRUE(Timer.isActive());
    EXPECT_EQ(Timer.interval(), Update_Repeat_Interval_Ms);
}

TEST_F(Update_Timer_Test, The_Timer_Itself_Runs_The_Check)
{
    Update_Link_Timer update(&Timer, &LL_Update, QStringLiteral("http://host.example"), nullptr,
                             Check_Returning(false));
    // With interval 0 the timer fires as soon as events are processed. The loop below supplies
    // those events and gives up after 5 s, so a tick that never comes fails the test instead of
    // hanging it.
    Timer.setInterval(0);
    Timer.start();
    QElapsedTimer guard;
    guard.start();
    while (Checks == 0 && guard.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_EQ(Checks, 1);
    EXPECT_EQ(Timer.interval(), Update_Repeat_Interval_Ms);
}

TEST_F(Update_Timer_Test, A_Click_On_The_Link_Opens_Its_Target)
{
    Update_Link_Timer update(&Timer, &LL_Update, QStringLiteral("http://host.example"), nullptr,
                             Check_Returning(true));
    QString opened;
    // Open is replaced before the click, so no browser starts. The signal is emitted in the thread
    // that owns both objects, so the slot has run and opened is set by the time emit returns.
    update.Open = [&opened](const QString& target) { opened = target; };
    update.Timer_UpdateTimer();
    emit LL_Update.linkActivated(QStringLiteral("http://host.example/Home/download/download.asp#HD48270"));
    EXPECT_EQ(opened, QStringLiteral("http://host.example/Home/download/download.asp#HD48270"));
}

struct Switch_Case
{
    bool Internet;
    bool Update;
    bool Active;
};

class Switch_Test : public testing::TestWithParam<Switch_Case>
{};

// Starts from a stopped timer, then repeats the switch on a running one. With a flag off, the
// second switch must stop the timer that was started by hand.
TEST_P(Switch_Test, Runs_Only_When_Both_Flags_Allow)
{
    Enable_Internet = GetParam().Internet;
    Enable_Update = GetParam().Update;
    QTimer timer;
    timer.setInterval(Update_First_Interval_Ms);
    Switch_Update_Timer(&timer);
    EXPECT_EQ(timer.isActive(), GetParam().Active);
    EXPECT_EQ(timer.interval(), Update_First_Interval_Ms);

    // Switching again with the timer running changes nothing.
    timer.start();
    const int remaining = timer.remainingTime();
    Switch_Update_Timer(&timer);
    EXPECT_EQ(timer.isActive(), GetParam().Active);
    if (GetParam().Active) {
        // A restart would put the remaining time back to the full interval; a timer left alone can
        // only have the same time or less.
        EXPECT_LE(timer.remainingTime(), remaining);
    }
    // This class has no TearDown of its own, and the two flags are global.
    Reset_Application_State();
}

INSTANTIATE_TEST_SUITE_P(Flags, Switch_Test,
                         testing::Values(Switch_Case{false, false, false}, Switch_Case{true, false, false},
                                         Switch_Case{false, true, false}, Switch_Case{true, true, true}));

} // namespace
