#pragma once
// The simulated device's main loop: serves the line and the control signals
// (SIGUSR1 dumps the memory; SIGTERM, SIGINT and SIGHUP dump and end).
#include "Result.h"
#include "Sim_Memory.h"

#include <functional>
#include <string>

class Serial_Boot_Device;

class Sim_Event_Loop
{
public:
    Sim_Event_Loop(const Sim_Memory& memory, std::string dump_dir);
    ~Sim_Event_Loop();
    // Routes the control signals to the loop; call before anything else starts.
    Result<> Block_Signals();
    int Run(Serial_Boot_Device& serial); // returns the exit code
    // A further dump written beside the sections (the Ethernet memory).
    std::function<Result<>(const std::string& dir)> Extra_Dump;

private:
    bool Dump();

    const Sim_Memory& Memory;
    std::string Dump_Dir;
    int Signal_Fd = -1;
    int Dumps = 0;
};
