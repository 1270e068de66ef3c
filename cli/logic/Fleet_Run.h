#pragma once
// Runs every device of a run at the same time, each on a thread of its
// own over its own session, and hands their status changes to the calling
// thread as they come. A stop request stops every session.
#include "Run_Journal.h"
#include "Session_Factory.h"
#include "Target_Status.h"
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct Fleet_Target
{
    Update_Target Target;
    Device_Content Content; // the pieces its channel uses
    QString Firmware_File;  // where Content.Firmware came from
};

struct Fleet_Input
{
    std::vector<Fleet_Target> Targets;
    Update_Choice Choice;
    Session_Maker Make_Session;
    const std::atomic<int>* Stop = nullptr; // the signal that asked for a stop (0: none)
    Run_Journal* Journal = nullptr;         // records every device's run; null: none
    Run_Entry Entry;                        // the program's part of each record
};

// Returns when every device has ended; outcomes in the order of the
// targets. `on_status` runs on the calling thread, which must be the
// thread of the application object.
std::vector<Target_Outcome> Run_Fleet(const Fleet_Input& input,
                                      const std::function<void(const Target_Status&)>& on_status);
