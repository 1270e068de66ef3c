// The command line's targets file (CSV: target, project folder).
#include "Fuzz_Input.h"
#include "Targets_File.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)Parse_Targets_File(text, QStringLiteral("targets.csv"), QStringLiteral("/nonexistent"));
    return 0;
}
