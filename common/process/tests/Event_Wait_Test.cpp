// The one way of waiting while events go on: a wait ends when its
// condition holds or its limit has passed, timers of the waiting thread
// run meanwhile, and work handed to a helper thread is waited for.
#include "Event_Loop_Wait.h"
#include "Simulated_Wait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(Event_Loop_Wait, Ends_When_Done_Or_At_The_Limit)
{
    struct Case
    {
        const char* name;
        int done_after_ms; // -1: never
        int limit_ms;
        bool result;
        int min_ms;
        int max_ms;
    };
    const Case cases[] = {
        {"done at once", 0, 5000, true, 0, 1000},
        {"done by a timer of the waiting thread", 50, 5000, true, 50, 2000},
        {"never done: the limit", -1, 200, false, 200, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event_Loop_Wait wait(User_Input::Held);
        bool done = c.done_after_ms == 0;
        if (c.done_after_ms > 0)
            QTimer::singleShot(c.done_after_ms, [&done] { done = true; });
        QElapsedTimer clock;
        clock.start();
        const qint64 start = wait.Now_Ms();
        EXPECT_EQ(wait.Until([&done] { return done; }, c.limit_ms), c.result);
        EXPECT_GE(wait.Now_Ms() - start, c.min_ms);
        EXPECT_LT(clock.elapsed(), c.max_ms);
    }
}

TEST(Event_Loop_Wait, Wake_From_Another_Thread_Ends_The_Wait_At_Once)
{
    Event_Loop_Wait wait(User_Input::Held);
    std::atomic<bool> done{false};
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        done = true;
        wait.Wake();
    });
    EXPECT_TRUE(wait.Until([&done] { return done.load(); }, 60000));
    other.join();
}

// A condition that has held is not asked again: asking may consume what
// it reports (a program's end is learnt only once).
TEST(Event_Loop_Wait, Asks_No_More_Once_Done)
{
    Event_Loop_Wait wait(User_Input::Held);
    int asked = 0;
    EXPECT_TRUE(wait.Until([&asked] { return ++asked >= 3; }, 5000));
    EXPECT_EQ(asked, 3);
}

TEST(Event_Loop_Wait, Timers_Of_The_Gui_Thread_Run_While_The_Work_Waits)
{
    std::atomic<bool> timer_ran{false};
    QTimer::singleShot(0, [&timer_ran] { timer_ran = true; });
    bool work_saw_timer = false;
    Event_Loop_Wait(User_Input::Held).Run([&] {
        for (int i = 0; i < 500 && !timer_ran; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        work_saw_timer = timer_ran;
    });
    EXPECT_TRUE(work_saw_timer);
}

TEST(Event_Loop_Wait, Runs_Directly_Off_The_Gui_Thread)
{
    std::thread::id ran_on;
    std::thread other([&ran_on] {
        Event_Loop_Wait(User_Input::Held).Run([&ran_on] { ran_on = std::this_thread::get_id(); });
        EXPECT_EQ(ran_on, std::this_thread::get_id());
    });
    other.join();
}

// The simulated clock the tests of longer waits use: the time passes in
// check steps, the events go on at each step, and no real time is spent.
TEST(Simulated_Wait, Moves_Its_Clock_In_Steps_And_Lets_Events_Go_On)
{
    Simulated_Wait wait;
    bool timer_ran = false;
    QTimer::singleShot(0, [&timer_ran] { timer_ran = true; });
    QElapsedTimer clock;
    clock.start();
    wait.Pause(150000);
    EXPECT_EQ(wait.Now_Ms(), 150000);
    EXPECT_EQ(wait.Steps, 15000);
    EXPECT_TRUE(timer_ran);
    EXPECT_LT(clock.elapsed(), 10000);

    int asked = 0;
    EXPECT_TRUE(wait.Until([&asked] { return ++asked == 4; }, 1000));
    EXPECT_EQ(wait.Now_Ms(), 150030);
    EXPECT_FALSE(wait.Until([] { return false; }, 25));
    EXPECT_EQ(wait.Now_Ms(), 150055);
}
