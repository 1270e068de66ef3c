// The project file: any input read, written and read again gives the same
// document (what the configurator saves it reads back unchanged).
#include "Fuzz_Input.h"
#include "Par_Gen_File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto first = Read_Par_Gen_File(Fuzz_Scratch_File(data, size, "ParGen.xml"));
    const QByteArray written = Par_Gen_Document_Bytes(first.Value_Or(Par_Gen_Missing_File_Defaults()));
    const auto second =
        Read_Par_Gen_File(Fuzz_Scratch_File(reinterpret_cast<const uint8_t*>(written.constData()),
                                            static_cast<size_t>(written.size()), "ParGen.xml"));
    Fuzz_Check(second.Is_Ok());
    Fuzz_Check(Par_Gen_Document_Bytes(second.Value()) == written);
    return 0;
}
