/*
 * Turns end signals into calls on the Qt event loop by way of a pipe. The handler notes the first
 * signal in an atomic and writes the signal's number to the pipe; a notifier on the other end
 * wakes the loop, where Take_Signal calls the callback. A plain signal handler gets no object, so
 * the pipe and the atomic's address are shared at file scope.
 */
#include "End_Signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int Handled[] = {SIGTERM, SIGINT, SIGHUP};
int Pipe_Fds[2] = {-1, -1};
std::atomic<std::atomic<int>*> First_Signal{nullptr};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::atomic<int>*>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// Only async-signal-safe work here: the first signal is noted, and every
// signal's number goes down the pipe to the event loop.
void On_Signal_Arrival(int signo)
{
    if (std::atomic<int>* first = First_Signal.load()) {
        // The exchange succeeds just while the value is 0: after SIGTERM (15) a later SIGINT (2)
        // leaves the 15 in place.
        int none = 0;
        first->compare_exchange_strong(none, signo);
    }
    const unsigned char byte = static_cast<unsigned char>(signo);
    (void)!::write(Pipe_Fds[1], &byte, 1);
}

} // namespace

End_Signals::End_Signals(std::function<void(int signo)> on_signal, std::atomic<int>* first_signal,
                         QObject* parent)
    : QObject(parent), On_Signal(std::move(on_signal))
{
    // Set before the handlers are installed, so the first signal already finds it.
    First_Signal = first_signal;
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the read loop ends
    // when the pipe is empty. If there is no pipe, no handler is installed and signals keep their
    // handling.
    if (::pipe2(Pipe_Fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    Notifier = std::make_unique<QSocketNotifier>(Pipe_Fds[0], QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &End_Signals::Take_Signal);
    struct sigaction action
    {};
    action.sa_handler = On_Signal_Arrival;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signo : Handled)
        ::sigaction(signo, &action, nullptr);
}

End_Signals::~End_Signals()
{
    // Default handling returns before the atomic is let go and the pipe closed, so later signals
    // no longer reach the handler.
    for (int signo : Handled)
        ::signal(signo, SIG_DFL);
    First_Signal = nullptr;
    Notifier.reset();
    for (int& fd : Pipe_Fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void End_Signals::Take_Signal()
{
    unsigned char byte = 0;
    // One wake-up may stand for several signals, so the pipe is read until it is empty.
    while (::read(Pipe_Fds[0], &byte, 1) == 1)
        if (On_Signal)
            On_Signal(byte);
}
