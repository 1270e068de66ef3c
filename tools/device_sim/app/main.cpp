// device-sim: a simulated ZE48270 for tests and benchmarks.
#include "Eth_Boot_Loader.h"
#include "Free_Device_Name.h"
#include "Memory_Map.h"
#include "Serial_Boot_Device.h"
#include "Sim_Event_Loop.h"
#include "Sim_Memory.h"
#include "Sim_Options.h"

#include <cstdio>
#include <cstring>

namespace {

// device-sim in the build folder, plexor-device-sim as the package installs it.
const char* Program_Name = "device-sim";

// The Ethernet boot loader answers on a thread of its own; its memory is
// dumped with the sections.
Result<> Start_Ethernet(const Eth_Sim_Options& o, Eth_Boot_Loader& eth, Sim_Event_Loop& loop)
{
    QString why;
    const QString address = QString::fromStdString(o.Address);
    // The real device's application port beside its boot port; a free one
    // beside a free boot port, so that several devices run side by side.
    const int app_port = o.App_Port >= 0
                             ? o.App_Port
                             : (o.Boot_Port == Memory_Map::Boot_Port ? Memory_Map::Application_Port : 0);
    if (!eth.Bind(address, uint16_t(o.Boot_Port), &why)
        || (o.App_Port != 0 && !eth.Bind_Application(address, uint16_t(app_port), &why)))
        return Fail(
            why + QStringLiteral(" (another simulated device? --udp %1:0 picks free ports)").arg(address));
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

// Without --link the device takes the first free name, and its dumps a
// folder of their own, so that several devices started alike do not clash.
Result<> Name_Device(Sim_Options& options)
{
    if (!options.Serial.Link.empty()) {
        if (options.Dump_Dir.empty())
            options.Dump_Dir.push_back('.'); // (assigning "." trips a false -Wrestrict in g++ 12)
        return {};
    }
    const Result<Free_Device_Name> name = Claim_Free_Device_Name(Device_Name_Folder());
    if (!name)
        return Fail(name.Error_Message());
    options.Serial.Link = name.Value().Link;
    if (options.Dump_Dir.empty())
        options.Dump_Dir = name.Value().Dump_Dir;
    return {}; // the name's lock stays held until the program ends
}

int Fail_With(const Result<>& failure, Serial_Boot_Device* serial)
{
    std::fprintf(stderr, "%s: %s\n", Program_Name, qPrintable(failure.Error_Message()));
    if (serial)
        serial->Remove_Link();
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 0 && std::strrchr(argv[0], '/') != nullptr)
        Program_Name = std::strrchr(argv[0], '/') + 1;
    else if (argc > 0)
        Program_Name = argv[0];
    const Result<Sim_Options> parsed = Parse_Sim_Options(argc, argv);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", Program_Name,
                     qPrintable(parsed.Error_Message()), Program_Name);
        return 2;
    }
    Sim_Options options = parsed.Value();
    if (options.Help) {
        std::fputs(Sim_Help_Text(), stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("%s %s\n", Program_Name, PLEXOR_VERSION);
        return 0;
    }
    if (const Result<> named = Name_Device(options); !named)
        return Fail_With(named, nullptr);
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
    if (eth.Application_Port() != 0)
        std::printf("udp-app %s:%u\n", options.Eth.Address.c_str(), unsigned(eth.Application_Port()));
    std::fflush(stdout);
    const int rc = loop.Run(serial);
    serial.Remove_Link();
    return rc;
}
