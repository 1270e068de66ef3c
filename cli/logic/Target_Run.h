#pragma once
// One device of a run, from start to end, on the calling thread, over its
// session whatever the channel: open it, optionally read what it holds and
// compare (verify, --if-different), write the chosen parts, close it. Every
// change of stage or status goes to the sink; the outcome is derived from
// the session's typed causes.
#include "Device_Session.h"
#include "Target_Status.h"
#include "Update_Target.h"
#include <atomic>

struct Target_Run_Input
{
    Update_Target Target;
    Device_Content Content; // what the device should hold, in the pieces its channel uses
    Update_Choice Choice;
    const std::atomic<int>* Stop = nullptr; // the signal that asked for a stop (0: none)
};

Target_Outcome Run_Target(Device_Session& session, const Target_Run_Input& input, const Status_Sink& sink);

// "firmware" or "configuration": the stage that moves the part.
QString Stage_Of(Device_Part part);

// Whether what a read of `part` brought back is what `wanted` holds (for
// the firmware, also the code checksum the Ethernet device keeps beside it).
bool Holds_Part(const Device_Content& held, const Device_Content& wanted, Device_Part part);
