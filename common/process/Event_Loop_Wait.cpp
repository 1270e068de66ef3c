/*
 * Waits for a condition while events keep running, on a local event loop. The condition is tested
 * at a steady tick, when the time limit fires, and when Wake queues a test from another thread.
 * Wake finds the innermost wait through two pointers guarded by a mutex.
 */
#include "Event_Loop_Wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <limits>

Event_Loop_Wait::Event_Loop_Wait(User_Input input) : Input(input)
{
    Clock.start();
}

qint64 Event_Loop_Wait::Now_Ms()
{
    return Clock.elapsed();
}

// True just on the application's own thread; without an application object it is false.
bool Event_Loop_Wait::Keeps_Events() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool Event_Loop_Wait::Until(const std::function<bool()>& done, qint64 limit_ms)
{
    // A condition that already holds returns at once, with no event run.
    if (done())
        return true;
    const qint64 start = Now_Ms();
    QEventLoop loop;
    bool over = false;
    const std::function<void()> check = [&] {
        // Once true, the result sticks and the condition is not asked again, even if another check
        // was already due.
        if (!over && done())
            over = true;
        // A negative limit waits without end. The condition is tested first, so one that comes
        // true right at the limit still counts.
        if (over || (limit_ms >= 0 && Now_Ms() - start >= limit_ms))
            loop.quit();
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &loop, check);
    tick.start(Wait_Check_Interval_Ms);
    QTimer limit;
    limit.setTimerType(Qt::PreciseTimer);
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, check);
    // QTimer takes an int, so a longer limit is capped here. When the capped timer fires too
    // early, the check sees time left and the tick carries on.
    if (limit_ms >= 0)
        limit.start(int(qMin<qint64>(limit_ms, std::numeric_limits<int>::max())));

    // An event handled during the wait may start another wait on this object. The outer pair is
    // kept and put back, so Wake reaches the outer loop again afterwards.
    QObject* outer_waiting = nullptr;
    const std::function<void()>* outer_check = nullptr;
    {
        std::lock_guard<std::mutex> lock(Wake_Mutex);
        outer_waiting = Waiting;
        outer_check = Check;
        Waiting = &loop;
        Check = &check;
    }
    // Held input stays queued and is delivered once a loop accepts it again.
    loop.exec(Input == User_Input::Held ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    {
        std::lock_guard<std::mutex> lock(Wake_Mutex);
        Waiting = outer_waiting;
        Check = outer_check;
    }
    // False when the limit ended the wait.
    return over;
}

// A call queued to the loop: it runs on the waiting thread, and is dropped
// with the loop should the wait have ended meanwhile.
void Event_Loop_Wait::Wake()
{
    // The lock keeps the loop from being unregistered, and then destroyed, while the call is being
    // queued to it. With no wait under way, Wake does nothing.
    std::lock_guard<std::mutex> lock(Wake_Mutex);
    if (Waiting)
        QMetaObject::invokeMethod(
            Waiting, [check = Check] { (*check)(); }, Qt::QueuedConnection);
}
