/*
 * Carries SIGTERM and SIGINT out of the handler into the Qt event loop: the handler writes the
 * signal's number as one byte to a socket pair, and a notifier on the other end reads it and emits
 * the Qt signal. The static descriptor joins the two halves, so it is set before the handlers are
 * installed and cleared after they are removed.
 */
#include "Termination_Watch.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the watch's socket pair: a signal handler may only
// write to it.
volatile sig_atomic_t Signal_Fd = -1;

void On_Signal(int number)
{
    const int fd = Signal_Fd;
    if (fd < 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
}

void Set_Handler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

Termination_Watch::Termination_Watch(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, Fds) != 0)
        return;
    Notifier = std::make_unique<QSocketNotifier>(Fds[1], QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &Termination_Watch::Read_Signal);
    Signal_Fd = Fds[0];
    Set_Handler(On_Signal);
}

Termination_Watch::~Termination_Watch()
{
    // The default action comes back first, so that no handler writes to a descriptor closed below.
    Set_Handler(SIG_DFL);
    Signal_Fd = -1;
    Notifier.reset();
    for (int fd : Fds)
        if (fd >= 0)
            ::close(fd);
}

void Termination_Watch::Read_Signal()
{
    unsigned char byte = 0;
    while (::read(Fds[1], &byte, 1) == 1)
        emit Termination_Requested(int(byte));
}
