#pragma once
// The wait of the running program: a local event loop on the calling
// thread, woken by a timer every check interval, at the limit and by
// Wake(). Needs a QCoreApplication, as every program of this system has.
#include "Event_Wait.h"

#include <QElapsedTimer>

#include <mutex>

class QObject;

class Event_Loop_Wait : public Event_Wait
{
public:
    explicit Event_Loop_Wait(User_Input input);

    qint64 Now_Ms() override;
    bool Until(const std::function<bool()>& done, qint64 limit_ms) override;
    void Wake() override;
    // On the application's main thread; elsewhere the work runs directly.
    bool Keeps_Events() const override;

private:
    User_Input Input;
    QElapsedTimer Clock;
    // The loop of the innermost running Until and its check, for Wake().
    std::mutex Wake_Mutex;
    QObject* Waiting = nullptr;
    const std::function<void()>* Check = nullptr;
};
