// The Ethernet updater's job file, as the updater reads it.
#include "Fuzz_Input.h"
#include "LanFlash_Job_File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)Read_LanFlash_Job(Fuzz_Scratch_File(data, size, "LanFlash.xml"));
    return 0;
}
