// The project file: any input read, written and read again gives the same
// document (what the configurator saves it reads back unchanged).
#include "Fuzz_Input.h"
#include "Par_Gen_File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto first = Read_Par_Gen_File(Fuzz_Scratch_File(data, size, "ParGen.xml"));
    const QByteArray written = Par_Gen_Document_Bytes(first.Values);
    const auto second = Read_Par_Gen_File(
        Fuzz_Scratch_File(reinterpret_cast<const uint8_t*>(written.constData()),
                          static_cast<size_t>(written.size()), "ParGen.xml"));
    Fuzz_Check(Par_Gen_Document_Bytes(second.Values) == written);
    return 0;
}
