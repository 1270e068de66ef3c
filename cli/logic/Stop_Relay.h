#pragma once
// A stop request (SIGTERM, SIGINT, SIGHUP) for every device session that runs:
// the signal handler only notes the signal; the thread that waits for the
// devices sees it and asks each running session to stop.
#include "Device_Session.h"
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class Stop_Relay
{
public:
    // A session attached after the stop is stopped at once.
    void Attach(Device_Session* session);
    void Detach(Device_Session* session);
    void Stop_All();

    // Keeps a session attached while it lives on a device's thread.
    class Attached
    {
    public:
        Attached(Stop_Relay& relay, Device_Session* session) : Relay(relay), Session(session)
        {
            Relay.Attach(Session);
        }
        ~Attached() { Relay.Detach(Session); }
        Attached(const Attached&) = delete;
        Attached& operator=(const Attached&) = delete;

    private:
        Stop_Relay& Relay;
        Device_Session* Session;
    };

private:
    std::mutex Lock;
    std::vector<Device_Session*> Sessions;
    bool Stopped = false;
};

// Runs each job on a thread of its own and returns when all have ended.
// Meanwhile the calling thread runs its event loop (so queued calls reach
// it) and, once `stop` holds a signal, stops every session of `relay`.
void Run_Jobs(const std::vector<std::function<void()>>& jobs, const std::atomic<int>* stop,
              Stop_Relay& relay);
