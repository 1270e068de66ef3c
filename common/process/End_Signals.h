#pragma once
// The one way every program ends on a signal: SIGTERM, SIGINT and SIGHUP
// (a closed terminal or a dropped SSH session) become a call on the event
// loop, so that the program can stop its run, remove its files and end
// with a status of its choosing. Work that runs off the event loop (a
// device's thread) may also be handed an atomic that the handler itself
// sets to the first signal's number. One instance at a time; the default
// handling comes back when it is destroyed.
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QSocketNotifier;

class End_Signals : public QObject
{
public:
    // on_signal runs on the event loop for every signal that arrives;
    // first_signal, when given, receives the first one's number at once.
    explicit End_Signals(std::function<void(int signo)> on_signal, std::atomic<int>* first_signal = nullptr,
                         QObject* parent = nullptr);
    ~End_Signals() override;
    End_Signals(const End_Signals&) = delete;
    End_Signals& operator=(const End_Signals&) = delete;

private:
    void Take_Signal();

    std::function<void(int)> On_Signal;
    std::unique_ptr<QSocketNotifier> Notifier;
};
