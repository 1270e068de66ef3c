// device-sim: a simulated ZE48270 for tests and benchmarks.
#include "Eth_Boot_Loader.h"
#include "Serial_Boot_Device.h"
#include "Sim_Event_Loop.h"
#include "Sim_Memory.h"
#include "Sim_Options.h"

#include <cstdio>

namespace {

// The Ethernet boot loader answers on a thread of its own; its memory is
// dumped with the sections.
bool Start_Ethernet(const Eth_Sim_Options& o, Eth_Boot_Loader& eth, Sim_Event_Loop& loop, std::string& error)
{
    QString why;
    const QString address = QString::fromStdString(o.address);
    // The second bind is tried only after the first has succeeded, and not at all for application
    // port 0. why holds the reason of whichever failed.
    if (!eth.Bind(address, uint16_t(o.boot_port), &why)
        || (o.app_port != 0 && !eth.Bind_Application(address, uint16_t(o.app_port), &why))) {
        error = why.toStdString();
        return false;
    }
    // The faults are set before Start(), so that the thread finds them complete from its first
    // request.
    eth.faults.drop_every = o.drop_every;
    eth.faults.delay_ms = o.delay_ms;
    eth.faults.corrupt_address = o.corrupt_address;
    // The loop keeps a reference to eth, so eth has to live until Run() has returned.
    loop.extra_dump = [&eth](const std::string& dir, std::string& dump_error) {
        QString why;
        const bool ok = eth.Dump_Memory(QString::fromStdString(dir + "/ethernet.bin"), &why);
        dump_error = why.toStdString();
        return ok;
    };
    eth.Start();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Sim_Options options;
    std::string error;
    if (!Parse_Sim_Options(argc, argv, options, error)) {
        std::fprintf(stderr, "device-sim: %s\n%s", error.c_str(), Sim_Help_Text());
        // 2 stands for a refused command line, 1 for a start that failed afterwards.
        return 2;
    }
    if (options.help) {
        std::fputs(Sim_Help_Text(), stdout);
        return 0;
    }
    Sim_Memory memory(static_cast<uint8_t>(options.fill));
    for (int s = 0; s < 2; ++s) {
        if (!options.load[s].empty() && !memory.Load(s, options.load[s], error)) {
            std::fprintf(stderr, "device-sim: %s\n", error.c_str());
            return 1;
        }
    }
    Serial_Boot_Device serial(options.serial, memory);
    Sim_Event_Loop loop(memory, options.dump_dir);
    // Signals are blocked before the Ethernet thread starts, because a new thread inherits the
    // mask. An unblocked thread could take SIGTERM with its default action, and no dump would be
    // written.
    if (!loop.Block_Signals(error) || !serial.Open(error)) {
        std::fprintf(stderr, "device-sim: %s\n", error.c_str());
        serial.Remove_Link();
        return 1;
    }
    Eth_Boot_Loader eth;
    if (!options.eth.address.empty() && !Start_Ethernet(options.eth, eth, loop, error)) {
        std::fprintf(stderr, "device-sim: %s\n", error.c_str());
        serial.Remove_Link();
        return 1;
    }
    std::printf("%s\n", options.serial.link.c_str());
    // The port is asked of eth, not of the options, since port 0 lets the system choose one.
    if (!options.eth.address.empty())
        std::printf("udp %s:%u\n", options.eth.address.c_str(), unsigned(eth.Boot_Port()));
    // Output to a pipe is buffered, so without this a waiting reader would not see the lines while
    // the loop runs.
    std::fflush(stdout);
    const int rc = loop.Run(serial);
    serial.Remove_Link();
    return rc;
}
