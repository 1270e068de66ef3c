#include "Event_Wait.h"

#include <atomic>
#include <thread>

void Event_Wait::Pause(qint64 ms)
{
    Until([] { return false; }, ms);
}

void Event_Wait::Run(const std::function<void()>& work)
{
    if (!Keeps_Events()) {
        work();
        return;
    }
    std::atomic<bool> finished{false};
    std::thread helper([&] {
        work();
        finished.store(true);
        Wake();
    });
    // No limit of its own: the work ends by itself (the version query has
    // its own time-out).
    Until([&finished] { return finished.load(); }, -1);
    helper.join();
}
