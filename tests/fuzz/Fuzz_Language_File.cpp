// Language files: decoding (byte-order mark or Windows-1252) and the
// "STRn = text" lines, through the loader the configurator uses.
#include "Fuzz_Input.h"
#include "ULanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Load_Default_Texts();
    Load_Language_File(Fuzz_Scratch_File(data, size, "Fuzz.lng"));
    Fuzz_Check(Texts.size() == Texts_Count);
    return 0;
}
