/*
 * Waits in a single poll() for the control signals, taken as reads from a signalfd, and for bytes
 * on the serial line, and hands the line and its timing to the device. Block_Signals() has to
 * succeed before Run(), which polls the descriptor it opens. A dump writes the memory first and
 * then calls Extra_Dump if one is set.
 */
#include "Sim_Event_Loop.h"

#include "Serial_Boot_Device.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

Sim_Event_Loop::Sim_Event_Loop(const Sim_Memory& memory, std::string dump_dir)
    : Memory(memory), Dump_Dir(std::move(dump_dir))
{}

Sim_Event_Loop::~Sim_Event_Loop()
{
    if (Signal_Fd >= 0)
        ::close(Signal_Fd);
}

Result<> Sim_Event_Loop::Block_Signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGUSR1, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, s);
    // Without the block, the default action of these signals would end the process before the loop
    // could read them.
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0 || (Signal_Fd = signalfd(-1, &set, SFD_CLOEXEC)) < 0)
        return Fail("cannot take signals: " + QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

bool Sim_Event_Loop::Dump()
{
    Result<> dumped = Memory.Dump(Dump_Dir);
    if (dumped && Extra_Dump)
        dumped = Extra_Dump(Dump_Dir);
    if (!dumped) {
        std::fprintf(stderr, "device-sim: %s\n", qPrintable(dumped.Error_Message()));
        return false;
    }
    std::printf("dumped %d\n", ++Dumps);
    std::fflush(stdout);
    return true;
}

int Sim_Event_Loop::Run(Serial_Boot_Device& serial)
{
    for (;;) {
        // A stalled device leaves the line unread; polling it would spin.
        const short line_events = serial.Reading() ? POLLIN : 0;
        pollfd p[2] = {{Signal_Fd, POLLIN, 0}, {serial.Fd(), line_events, 0}};
        const nfds_t n = serial.Fd() >= 0 ? 2 : 1;
        // The wait lasts until the device's next due time, so On_Timer() below also runs when
        // nothing arrives.
        if (::poll(p, n, serial.Ms_To_Next_Due()) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (p[0].revents & POLLIN) {
            signalfd_siginfo info{};
            if (::read(Signal_Fd, &info, sizeof info) == sizeof info) {
                // The exit code is 0 only if the last dump was written.
                if (info.ssi_signo != SIGUSR1)
                    return Dump() ? 0 : 1;
                Dump();
            }
        }
        // A hang-up with nobody on the other side is not an error: the device
        // keeps its own end of the terminal open.
        if (n == 2 && (p[1].revents & POLLIN))
            serial.On_Readable();
        serial.On_Timer();
    }
}
