#pragma once
// Waiting without freezing: while the calling thread waits for something,
// its events go on (windows repaint, timers run), and every wait has an
// end. Starting a program and waiting for it, work on a helper thread and
// the pauses of the reachability check all wait through this one interface;
// the program hands in Event_Loop_Wait, tests a wait on a simulated clock.
#include <QtGlobal>

#include <functional>

// The steps in which a wait asks again whether it is over.
inline constexpr int Wait_Check_Interval_Ms = 10;

// Whether clicks and keys are taken while a wait goes on, or held until it
// has ended (they are then delivered, not lost).
enum class User_Input
{
    Held,
    Taken
};

class Event_Wait
{
public:
    virtual ~Event_Wait() = default;

    // Milliseconds on a monotonic clock.
    virtual qint64 Now_Ms() = 0;

    // Returns true as soon as done() holds, false when limit_ms have passed
    // first. done is asked at once, then every Wait_Check_Interval_Ms and
    // whenever Wake() is called; once it has said true it is not asked again.
    // A negative limit waits for done alone.
    virtual bool Until(const std::function<bool()>& done, qint64 limit_ms) = 0;

    // Has the running Until ask done() again now. Any thread may call it.
    virtual void Wake() = 0;

    // True when Run hands its work to a helper thread; false where the
    // work may as well run directly (off the GUI thread, a simulated clock).
    virtual bool Keeps_Events() const = 0;

    // Events go on for ms milliseconds.
    void Pause(qint64 ms);

    // Runs work, which blocks, on a helper thread and returns when it has
    // returned. The work must touch no window and nothing of the waiting
    // thread but what it hands back.
    void Run(const std::function<void()>& work);
};
