#pragma once
// Runs every device of a run at the same time, each on a thread of its
// own (a serial device's worker adds a second one), and hands their
// status changes to the calling thread as they come.
#include "Target_Status.h"
#include "Transfer_Worker.h"
#include "Update_Target.h"
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct Fleet_Target
{
    Update_Target Target;
    QString Firmware_File;
    QString Bank_File; // serial only
};

struct Fleet_Input
{
    std::vector<Fleet_Target> Targets;
    Update_Choice Choice;
    std::function<std::unique_ptr<Transfer_Worker>()> Make_Worker;
    const std::atomic<bool>* Stop = nullptr;
};

// Returns when every device has ended; outcomes in the order of the
// targets. `on_status` runs on the calling thread, which must be the
// thread of the application object.
std::vector<Target_Outcome> Run_Fleet(const Fleet_Input& input,
                                      const std::function<void(const Target_Status&)>& on_status);
