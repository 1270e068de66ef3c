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
Result<> Start_Ethernet(const Eth_Sim_Options& o, Eth_Boot_Loader& eth, Sim_Event_Loop& loop)
{
    QString why;
    const QString address = QString::fromStdString(o.Address);
    if (!eth.Bind(address, uint16_t(o.Boot_Port), &why)
        || (o.App_Port != 0 && !eth.Bind_Application(address, uint16_t(o.App_Port), &why)))
        return Fail(why);
    eth.Faults.Drop_Every = o.Drop_Every;
    eth.Faults.Delay_Ms = o.Delay_Ms;
    eth.Faults.Corrupt_Address = o.Corrupt_Address;
    loop.Extra_Dump = [&eth](const std::string& dir) {
        return eth.Dump_Memory(QString::fromStdString(dir + "/ethernet.bin"));
    };
    eth.Start();
    return {};
}

Result<> Load_Sections(const Sim_Options& options, Sim_Memory& memory)
{
    for (int s = 0; s < 2; ++s) {
        if (options.Load[s].empty())
            continue;
        const Result<> loaded = memory.Load(s, options.Load[s]);
        if (!loaded)
            return loaded;
    }
    return {};
}

int Fail_With(const Result<>& failure, Serial_Boot_Device* serial)
{
    std::fprintf(stderr, "device-sim: %s\n", qPrintable(failure.Error_Message()));
    if (serial)
        serial->Remove_Link();
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const Result<Sim_Options> parsed = Parse_Sim_Options(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "device-sim: %s (device-sim --help lists the options)\n",
                     qPrintable(parsed.Error_Message()));
        return 2;
    }
    const Sim_Options& options = parsed.Value();
    if (options.Help) {
        std::fputs(Sim_Help_Text(), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("device-sim %s\n", PLEXOR_VERSION);
        return 0;
    }
    Sim_Memory memory(static_cast<uint8_t>(options.Fill));
    if (const Result<> loaded = Load_Sections(options, memory); !loaded)
        return Fail_With(loaded, nullptr);
    Serial_Boot_Device serial(options.Serial, memory);
    Sim_Event_Loop loop(memory, options.Dump_Dir);
    Result<> ready = loop.Block_Signals();
    if (ready)
        ready = serial.Open();
    Eth_Boot_Loader eth;
    if (ready && !options.Eth.Address.empty())
        ready = Start_Ethernet(options.Eth, eth, loop);
    if (!ready)
        return Fail_With(ready, &serial);
    std::printf("%s\n", options.Serial.Link.c_str());
    if (!options.Eth.Address.empty())
        std::printf("udp %s:%u\n", options.Eth.Address.c_str(), unsigned(eth.Boot_Port()));
    std::fflush(stdout);
    const int rc = loop.Run(serial);
    serial.Remove_Link();
    return rc;
}
