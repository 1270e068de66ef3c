// plexor: the command line for production lines (see 'plexor --help').
#include "Plexor_Cli.h"
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

std::atomic<bool> Stop_Requested{false};

// A stop ends every device's session at once; the run then reports each
// device as it stands and ends.
void On_Stop_Signal(int)
{
    Stop_Requested.store(true);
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
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Cli_Context context;
    context.Out = [](const QString& text) { Write_To(stdout, text); };
    context.Err = [](const QString& text) { Write_To(stderr, text); };
    context.Terminal = isatty(STDOUT_FILENO) == 1;
    context.Exe_Dir = QCoreApplication::applicationDirPath();
    context.Stop = &Stop_Requested;
    return Run_Plexor(app.arguments().mid(1), context);
}
