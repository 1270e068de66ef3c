// The serial updater's command line: arguments separated by NUL bytes.
#include "Fuzz_Input.h"
#include "Update_Command.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList args;
    for (const QByteArray& arg : bytes.split('\0'))
        args.append(QString::fromLocal8Bit(arg));
    const Update_Command command = Parse_Command_Line(args);
    (void)Layout_For(command);
    Fuzz_Check(!command.PRFirm || command.PFirm);
    Fuzz_Check(!command.PRProj || command.PProj);
    return 0;
}
