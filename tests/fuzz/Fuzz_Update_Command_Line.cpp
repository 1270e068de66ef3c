// The serial updater's command line: arguments separated by NUL bytes.
#include "Fuzz_Input.h"
#include "Program_Options.h"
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

    // The options: a run is only granted to at most seven positional
    // arguments that do not start with an option; a refusal says why.
    const Result<Program_Request> request = Parse_Program_Options(args);
    Fuzz_Check(request.Is_Ok() == request.Error_Message().isEmpty());
    if (request.Is_Ok() && request.Value() == Program_Request::Run)
        Fuzz_Check(args.size() <= 7 && !args.value(0).startsWith(QLatin1Char('-')));
    return 0;
}
