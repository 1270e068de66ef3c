/*
 * Passes one stop request on to every attached session and runs the device jobs on threads of
 * their own. Run_Jobs polls the signal value from its event loop and calls Stop_All, while the
 * jobs attach and detach their sessions from other threads; Lock orders the two.
 */
#include "Stop_Relay.h"
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

constexpr int Stop_Poll_Ms = 20;

} // namespace

void Stop_Relay::Attach(Device_Session* session)
{
    const std::lock_guard<std::mutex> hold(Lock);
    Sessions.push_back(session);
    // Checked under the same lock as the list, so a session is either seen by Stop_All or stopped
    // here, never missed.
    if (Stopped)
        session->Request_Stop();
}

void Stop_Relay::Detach(Device_Session* session)
{
    // Waits for a Stop_All in progress, so a session detached before its destruction is not called
    // afterwards.
    const std::lock_guard<std::mutex> hold(Lock);
    Sessions.erase(std::remove(Sessions.begin(), Sessions.end(), session), Sessions.end());
}

void Stop_Relay::Stop_All()
{
    const std::lock_guard<std::mutex> hold(Lock);
    // The poll keeps calling while the signal value stays set; sessions are asked just once.
    if (Stopped)
        return;
    Stopped = true;
    // Runs with the lock held: Request_Stop must not call back into the relay.
    for (Device_Session* session : Sessions)
        session->Request_Stop();
}

void Run_Jobs(const std::vector<std::function<void()>>& jobs, const std::atomic<int>* stop, Stop_Relay& relay)
{
    if (jobs.empty())
        return;
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(Stop_Poll_Ms);
    QObject::connect(&watch, &QTimer::timeout, &loop, [stop, &relay] {
        if (stop && stop->load() != 0)
            relay.Stop_All();
    });
    std::vector<std::unique_ptr<QThread>> threads;
    size_t ended = 0;
    for (const std::function<void()>& job : jobs) {
        threads.emplace_back(QThread::create(job));
        // The loop as context object brings this call to the waiting thread, so the plain counter
        // needs no lock.
        QObject::connect(threads.back().get(), &QThread::finished, &loop, [&] {
            if (++ended == threads.size())
                loop.quit();
        });
    }
    // No thread starts until the list is complete, so the count compared above is final.
    watch.start();
    for (auto& thread : threads)
        thread->start();
    loop.exec();
    // The finished signal comes shortly before a thread really ends, and a QThread must not be
    // destroyed while running.
    for (auto& thread : threads)
        thread->wait();
}
