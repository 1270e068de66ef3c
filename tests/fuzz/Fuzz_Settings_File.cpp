// The settings file: whatever it holds, reading it must end and leave
// settings that are written and read again unchanged.
#include "Fuzz_Input.h"
#include "USettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Read_Settings_File(Fuzz_Scratch_File(data, size, "Plexor.xml"));
    const QByteArray written = Settings_File_Bytes();
    const QByteArray bytes(written);
    Read_Settings_File(Fuzz_Scratch_File(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         static_cast<size_t>(bytes.size()), "Plexor.xml"));
    Fuzz_Check(Settings_File_Bytes() == written);
    return 0;
}
