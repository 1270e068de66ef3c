// plexor: the command line for production lines (see 'plexor --help').
#include "Data_Folder.h"
#include "End_Signals.h"
#include "Plexor_Cli.h"
#include "Read_Bounded.h"
#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {

void Write_To(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The signal that asked for the stop (0: none yet); the first one
    // counts. SIGTERM, SIGINT and SIGHUP end every device's session at
    // once; the run then reports each device as it stands and ends with
    // 128 + the signal's number.
    std::atomic<int> stop_signal{0};
    const End_Signals end_signals(nullptr, &stop_signal);
    // Reads of outside files (a fifo, a pipe) end on the stop too.
    Stop_Reads_On(&stop_signal);

    Cli_Context context;
    context.Out = [](const QString& text) { Write_To(stdout, text); };
    context.Err = [](const QString& text) { Write_To(stderr, text); };
    context.Terminal = isatty(STDOUT_FILENO) == 1;
    // Where the data live, without making the folder: --help and a wrong
    // command line leave no trace; a command that writes makes what it needs.
    context.Data_Dir =
        Choose_Data_Folder(QCoreApplication::applicationDirPath(), Per_User_Data_Folder(), Could_Write_Folder)
            .Path;
    context.Stop = &stop_signal;
    return Run_Plexor(app.arguments().mid(1), context);
}
