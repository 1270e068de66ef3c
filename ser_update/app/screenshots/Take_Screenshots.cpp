// Pictures of the serial updater's window for the documentation: during a
// firmware write, after a whole update, and the service layout. The
// update runs against the simulated device at 115200 baud.
//
//   ser_update_screenshots <output folder>
#include "Device_Sim_Runner.h"
#include "Status_Codes.h"
#include "Tarm_SER_Worker.h"
#include "UUpdate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Gives false when the file can't be opened or the write comes up short. The file is closed as `f`
// goes out of scope, so its content is complete before the updater opens it.
bool Put(const QString& path, int size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray b(size, '\0');
    // 37 is odd, so the bytes pass through all 256 values before they repeat: 11, 48, 85 and so
    // on.
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    return f.write(b) == size;
}

bool Save(QWidget& window, const QString& path)
{
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while QApplication is constructed, so this must come first. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ser_update_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    Device_Sim_Options options;
    options.pace = true;
    Device_Sim_Runner sim(options);
    QTemporaryDir files;
    const QString firm = files.filePath("sim48270.sim"), proj = files.filePath("bank.bin");
    if (!sim.Start() || !Put(firm, 16384) || !Put(proj, 29)) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(sim.Error()));
        return 1;
    }

    Update_Services services;
    services.Sequence = Default_Sequence_Services();
    services.Sequence.Make_Worker = [] { return std::make_unique<Tarm_SER_Worker>(); };
    TFUpdate form({sim.Port_Path(), "FW", "FR", "PW", "PR", firm, proj}, services);
    form.show();
    bool during_taken = false, ok = true;
    QObject::connect(form.Sequence(), &Update_Sequence::Progress_Changed, [&](int percent) {
        // The stage code is tested too because the read-back also reports progress from 0 to 100.
        // With 38, 41 and 44 percent while writing, only 41 takes the picture.
        if (!during_taken && percent >= 40 && form.Sequence()->Firm_Code() == Stage_Writing) {
            during_taken = true;
            ok &= Save(form, out.filePath("ser_update_during.png"));
        }
    });
    QObject::connect(form.Sequence(), &Update_Sequence::Sequence_Ended, [&] {
        ok &= Save(form, out.filePath("ser_update_after.png"));
        // A direct quit() has no effect before app.exec() runs. The zero timer fires inside the
        // loop, once this handler has returned.
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    app.exec();

    // No arguments select the service layout, which needs no worker, so the services stay empty.
    TFUpdate service({}, {});
    service.show();
    // No event loop runs any more, so the pending show and layout events are delivered here before
    // the picture is taken.
    QApplication::processEvents();
    ok &= Save(service, out.filePath("ser_update_service.png"));
    // A write that never reported 40 percent or more leaves the first picture missing, which also
    // counts as failure.
    return ok && during_taken ? 0 : 1;
}
