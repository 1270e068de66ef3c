#pragma once
// Names for a simulated device started without --link, so that several
// run side by side without options: the first free ttySIM<N> in a folder
// of this user's own, claimed with a lock held as long as the device runs.
#include "Result.h"

#include <string>

struct Free_Device_Name
{
    std::string Link;     // <folder>/ttySIM<N>
    std::string Dump_Dir; // <folder>/sim<N>, made: the memory dumps of this device
    int Lock_Fd = -1;     // held until the program ends
};

// The folder: $XDG_RUNTIME_DIR/plexor-device-sim, else
// /tmp/plexor-device-sim-<uid>; made private to the user, and refused
// when it is someone else's (a shared /tmp must not lend its names).
std::string Device_Name_Folder();

Result<Free_Device_Name> Claim_Free_Device_Name(const std::string& folder);
