#pragma once
// Processes pending events at most once per interval: for a driver that
// asks for events after every step (the window's benchmark), where a
// window repainted that often would cost more than the steps themselves,
// so the asks in between are dropped.
#include <QElapsedTimer>
#include <functional>

class Throttled_Pump
{
public:
    static constexpr int Default_Interval_Ms = 20;

    explicit Throttled_Pump(std::function<void()> pump, int interval_ms = Default_Interval_Ms)
        : Pump(std::move(pump)), Interval_Ms(interval_ms)
    {}

    void operator()()
    {
        if (!Pump || (Clock.isValid() && Clock.elapsed() < Interval_Ms))
            return;
        Clock.start();
        Pump();
    }

private:
    std::function<void()> Pump;
    int Interval_Ms;
    QElapsedTimer Clock;
};
