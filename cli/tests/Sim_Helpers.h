#pragma once
// The in-process simulated serial device the command-line tests run
// against, and how many blocks it was asked to write.
#include "Device_Sim_Runner.h"
#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<Device_Sim_Runner> Start_Sim(Device_Sim_Options options = {})
{
    auto sim = std::make_unique<Device_Sim_Runner>(options);
    EXPECT_TRUE(sim->Start()) << sim->Error().toStdString();
    return sim;
}

inline int Writes(const Device_Sim_Runner& sim)
{
    int writes = 0;
    for (const auto& e : sim.Exchanges())
        writes += e.Kind == 'W' ? 1 : 0;
    return writes;
}
