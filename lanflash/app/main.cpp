// LanFlash: writes the files of a job into a device over UDP. Started
// without arguments it carries out "LanFlash.xml" in the data folder
// (beside the program, or the user's own when that cannot be written).
#include "End_Signals.h"
#include "LanFlash_Command_Line.h"
#include "LanFlash_Program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Result<LanFlash_Command> command = Parse_LanFlash_Command_Line(args);
    if (!command)
        return Refuse_Command_Line(command.Error_Message());
    if (command.Value().What != LanFlash_Command::Action::Run)
        return Answer_Without_Window(command.Value());

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("LanFlash"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLEXOR_VERSION));
    LanFlash_Program program(command.Value().Options);
    // A signal ends the program as closing its window does, with the same status.
    const End_Signals end_signals([&program](int) { program.Stop(); });
    program.Start();
    app.exec();
    return program.Exit_Status();
}
