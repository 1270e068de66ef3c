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

inline LanFlash_Exit Exit_For(Job_Sequence::End end)
{
    switch (end) {
    case Job_Sequence::End::Done:
        return LanFlash_Exit::OK;
    case Job_Sequence::End::Failed:
        return LanFlash_Exit::Job_Failed;
    default:
        return LanFlash_Exit::Stopped;
    }
}
