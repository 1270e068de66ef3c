#pragma once
// SIGTERM, SIGINT and SIGHUP, which a session's end or a service manager
// sends, become a call on the event loop: the configurator then saves what
// closing its window saves before it ends. One instance at a time; the
// default handling comes back when it is destroyed.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class Quit_Signals : public QObject
{
public:
    explicit Quit_Signals(std::function<void(int signo)> on_signal, QObject* parent = nullptr);
    ~Quit_Signals() override;
    Quit_Signals(const Quit_Signals&) = delete;
    Quit_Signals& operator=(const Quit_Signals&) = delete;

private:
    void Take_Signal();

    std::function<void(int)> On_Signal;
    std::unique_ptr<QSocketNotifier> Notifier;
};
