#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the event loop, so that
// the program can stop its run, remove its files and end with a status of
// its choosing. One instance at a time; the default handling comes back
// when it is destroyed.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class End_Signals : public QObject
{
public:
    explicit End_Signals(std::function<void(int signo)> on_signal, QObject* parent = nullptr);
    ~End_Signals() override;
    End_Signals(const End_Signals&) = delete;
    End_Signals& operator=(const End_Signals&) = delete;

private:
    void Take_Signal();

    std::function<void(int)> On_Signal;
    std::unique_ptr<QSocketNotifier> Notifier;
};
