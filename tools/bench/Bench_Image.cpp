// Time of `plexor image` on a configuration folder, in-process: the work
// of the command (read ParGen.xml, build and write the three files)
// without the program's start-up. Usage: plexor_image_bench PROJECT_DIR [RUNS]
#include "Plexor_Cli.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: plexor_image_bench PROJECT_DIR [RUNS]\n");
        return 2;
    }
    const int runs = args.size() > 2 ? args[2].toInt() : 100;
    Cli_Context context;
    context.Out = [](const QString&) {};
    context.Err = [](const QString& text) { std::fputs(qPrintable(text), stderr); };
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i)
        if (Run_Plexor({QStringLiteral("image"), args[1]}, context) != 0)
            return 1;
    std::printf("plexor image, in-process: %.3f ms per run (mean of %d)\n",
                double(clock.nsecsElapsed()) / 1e6 / runs, runs);
    return 0;
}
