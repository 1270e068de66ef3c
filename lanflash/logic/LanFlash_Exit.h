#pragma once
// How a LanFlash run ended, as its process exit status. The configurator
// and scripts read these numbers: never renumber them.
#include "Job_Sequence.h"

enum class LanFlash_Exit : int
{
    OK = 0,               // every operation of the job succeeded (an empty job succeeds)
    Job_Failed = 1,       // the job file could not be read, or an operation failed
    Bad_Command_Line = 2, // an unknown option, a bad value or a stray argument
    Stopped = 3           // closed or sent SIGTERM/SIGINT before the job had ended
};

// From the cause of the job's failure: the configurator reads these
// numbers, so the causes fold into them (a stop, by the window or by a
// signal, is 3; every other cause a failed job).
inline LanFlash_Exit Exit_For(Device_Cause cause)
{
    switch (cause) {
    case Device_Cause::None:
        return LanFlash_Exit::OK;
    case Device_Cause::Interrupted:
        return LanFlash_Exit::Stopped;
    default:
        return LanFlash_Exit::Job_Failed;
    }
}
