// Ser_48270_Update: writes the firmware and the configuration image into
// the device over a serial line, as its command line asks.
#include "End_Signals.h"
#include "Program_Options.h"
#include "Tarm_SER_Worker.h"
#include "UUpdate.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace {

// --help, --version and a refused command line are answered before any
// window (or display) is needed; -1 means "run".
int Answer_Without_Window(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Result<Program_Request> request = Parse_Program_Options(args);
    if (!request) {
        std::fprintf(stderr, "Ser_48270_Update: %s\nTry 'Ser_48270_Update --help'.\n",
                     request.Error_Message().toLocal8Bit().constData());
        return Exit_Bad_Command_Line;
    }
    switch (request.Value()) {
    case Program_Request::Help:
        std::fputs(Usage_Text().toLocal8Bit().constData(), stdout);
        return Exit_OK;
    case Program_Request::Version:
        std::fputs(Version_Text().toLocal8Bit().constData(), stdout);
        return Exit_OK;
    case Program_Request::Run:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int code = Answer_Without_Window(argc, argv); code >= 0)
        return code;
    QApplication app(argc, argv);
    Update_Services services;
    services.Sequence = Default_Sequence_Services();
    services.Sequence.Make_Worker = [] { return std::make_unique<Tarm_SER_Worker>(); };

    TFUpdate FUpdate(app.arguments().mid(1), services);
    if (FUpdate.End_Requested())
        return FUpdate.Exit_Code();
    End_Signals on_end([&](int signo) { QCoreApplication::exit(FUpdate.End_By_Signal(signo)); });
    if (const QScreen* screen = FUpdate.screen())
        FUpdate.move(screen->availableGeometry().center() - FUpdate.rect().center());
    FUpdate.show();
    const int status = app.exec();
    return status != 0 ? status : FUpdate.Exit_Code();
}
