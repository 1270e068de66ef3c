// Pictures of the serial updater's window for the documentation: during a
// firmware write, after a whole update, the service layout, and two ports
// that cannot be used (not a serial port; permission denied). The update
// runs against the simulated device at 115200 baud; the port problems are
// real ones (run as root, the permission picture is taken by a second run
// of this program as the user "nobody").
//
//   ser_update_screenshots <output folder>
#include "Device_Sim_Runner.h"
#include "Status_Codes.h"
#include "Tarm_SER_Worker.h"
#include "UUpdate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

bool Put(const QString& path, int size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray b(size, '\0');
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

// Runs the window on `port` until its sequence ends and saves it.
bool Port_Problem_Shot(const QString& port, const QString& path)
{
    Update_Services services;
    services.Sequence = Default_Sequence_Services();
    services.Sequence.Make_Worker = [] { return std::make_unique<Tarm_SER_Worker>(); };
    TFUpdate form({port, "FW", "FR", "PW", "PR", "/nonexistent/sim48270.sim", "/nonexistent/bank.bin"},
                  services);
    form.show();
    while (!form.Sequence()->Has_Ended())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return Save(form, path);
}

// A device file of root's that only root may open, the picture taken by
// this program run again as "nobody" into a folder it may write.
bool Permission_Shot(const QString& out_path)
{
    QTemporaryDir dir;
    const QString port = dir.filePath("ttyUSB0");
    QFile device(port);
    if (!device.open(QIODevice::WriteOnly))
        return false;
    device.close();
    device.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString shot = dir.filePath("shot.png");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    if (::geteuid() == 0)
        child.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    else
        device.setPermissions({});
    child.start(QCoreApplication::applicationFilePath(), {"--port-problem", port, shot});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return false;
    QFile::remove(out_path);
    const bool ok = QFile::copy(shot, out_path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(out_path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--port-problem")
        return Port_Problem_Shot(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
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
        if (!during_taken && percent >= 40 && form.Sequence()->Firm_Code() == Stage_Writing) {
            during_taken = true;
            ok &= Save(form, out.filePath("ser_update_during.png"));
        }
    });
    QObject::connect(form.Sequence(), &Update_Sequence::Sequence_Ended, [&] {
        ok &= Save(form, out.filePath("ser_update_after.png"));
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    app.exec();

    TFUpdate service({}, {});
    service.show();
    QApplication::processEvents();
    ok &= Save(service, out.filePath("ser_update_service.png"));
    ok &= Port_Problem_Shot("/dev/null", out.filePath("ser_update_not_serial.png"));
    ok &= Permission_Shot(out.filePath("ser_update_permission.png"));
    return ok && during_taken ? 0 : 1;
}
