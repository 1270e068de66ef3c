#pragma once
// A wait on a simulated clock, for tests: each check step moves the clock
// on by the check interval and lets the thread's pending events go on once,
// so a wait of five seconds or 150 s takes no real time while the windows
// still receive their events.
#include "Event_Wait.h"

#include <QCoreApplication>
#include <QEventLoop>

class Simulated_Wait : public Event_Wait
{
public:
    explicit Simulated_Wait(User_Input input = User_Input::Held) : Input(input) {}

    qint64 Now_Ms() override { return Clock; }

    bool Until(const std::function<bool()>& done, qint64 limit_ms) override
    {
        const qint64 end = Clock + limit_ms;
        for (;;) {
            if (done())
                return true;
            if (limit_ms >= 0 && Clock >= end)
                return false;
            Clock =
                limit_ms >= 0 ? qMin(end, Clock + Wait_Check_Interval_Ms) : Clock + Wait_Check_Interval_Ms;
            ++Steps;
            QCoreApplication::processEvents(Input == User_Input::Held ? QEventLoop::ExcludeUserInputEvents
                                                                      : QEventLoop::AllEvents);
        }
    }

    void Wake() override {}
    // Run's work runs directly: there is no real time to keep events going in.
    bool Keeps_Events() const override { return false; }

    qint64 Clock = 0;
    // How many times the events were let go on.
    int Steps = 0;

private:
    User_Input Input;
};
