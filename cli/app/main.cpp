// plexor: the command line for production lines (see 'plexor --help').
#include "Data_Folder.h"
#include "Plexor_Cli.h"
#include "Read_Bounded.h"
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The signal that asked for the stop (0: none yet); the first one counts.
std::atomic<int> Stop_Signal{0};

// A stop ends every device's session at once; the run then reports each
// device as it stands and ends with 128 + the signal's number.
void On_Stop_Signal(int signal)
{
    int none = 0;
    Stop_Signal.compare_exchange_strong(none, signal);
}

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
    struct sigaction action = {};
    action.sa_handler = On_Stop_Signal;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART: a read or a wait that blocks returns, and the
    // command sees the stop and ends with 128 + the signal.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    Stop_Reads_On(&Stop_Signal);

    Cli_Context context;
    context.Out = [](const QString& text) { Write_To(stdout, text); };
    context.Err = [](const QString& text) { Write_To(stderr, text); };
    context.Terminal = isatty(STDOUT_FILENO) == 1;
    context.Data_Dir = Choose_Data_Folder(QCoreApplication::applicationDirPath()).Path;
    context.Stop = &Stop_Signal;
    return Run_Plexor(app.arguments().mid(1), context);
}
