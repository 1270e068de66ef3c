#pragma once
// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread, so that the
// program can end its job and close cleanly instead of dying mid-request.
// One watch may exist at a time; the signals' default action comes back
// when it is destroyed.
#include <QObject>
#include <QSocketNotifier>
#include <memory>

class Termination_Watch : public QObject
{
    Q_OBJECT
public:
    explicit Termination_Watch(QObject* parent = nullptr);
    ~Termination_Watch() override;

signals:
    void Termination_Requested(int signal_number);

private:
    void Read_Signal();
    int Fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> Notifier;
};
