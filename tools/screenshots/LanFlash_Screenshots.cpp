// Pictures of LanFlash's window for the documentation: at work, after a
// whole update, and after a failed one, which stays on screen until the
// user closes it. The job is the one the configurator writes, carried out
// against the simulated device's Ethernet boot loader in this process.
//
//   lanflash_screenshots <output folder>
#include "Eth_Boot_Loader.h"
#include "LanFlash_Job.h"
#include "LanFlash_Program.h"
#include "Write_File_Atomic.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Runs a LanFlash job twice over the loopback address and saves the window as PNG files. Each run
// has its own Shot_Run, which holds the temporary folder, the simulated device and the program, so
// nothing carries over from one to the next. Start readies all three and shows the window, then
// main calls Run. In the first run the progress signal triggers a picture on the way and another
// follows when Run returns; the second run has a fault set in the device.
bool Put(const QString& path, int size)
{
    QByteArray b(size, '\0');
    // 37 is odd, so 256 bytes in a row all differ before the pattern repeats: 11, 48, 85 and so
    // on. At i = 7 the sum is 270, which is stored as 14.
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    return Write_File_Atomic(path, b).Is_Ok();
}

bool Save(QWidget& window, const QString& path)
{
    // Pending layout and paint events are handled first, so the grab shows the current state.
    // Slots may run in here too, which matters to a caller that is itself inside a signal handler.
    QApplication::processEvents();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    window.grab().save(&buffer, "PNG");
    const Result<> written = Write_File_Atomic(path, png);
    std::printf("%s %s\n", written ? "wrote" : "FAILED",
                qPrintable(written ? path : written.Error_Message()));
    return written.Is_Ok();
}

// The configurator's job for firmware and configuration with read-back,
// aimed at the device's boot port.
QString Put_Job(const QTemporaryDir& dir, uint16_t port)
{
    QDir(dir.path()).mkpath(QStringLiteral("MASTER"));
    QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    Put(dir.filePath(QStringLiteral("MASTER/Sim48270K.sim")), 24000);
    Put(dir.filePath(QStringLiteral("PROJECTS/Plant A/bin/bankK1.bin")), 2048);
    Put(dir.filePath(QStringLiteral("PROJECTS/Plant A/bin/bankK2.bin")), 512);
    LanFlash_Job_Input in;
    in.ip_address = QStringLiteral("127.0.0.1");
    in.operation = 0;
    in.read_back = true;
    in.master_dir = dir.filePath(QStringLiteral("MASTER"));
    in.project_dir = dir.filePath(QStringLiteral("PROJECTS/Plant A"));
    QByteArray job = LanFlash_Job_Bytes(in);
    // The replacement works on the bytes of the finished job and changes each "2008" in it. With
    // boot port 40123 the job then carries 40123 in those places.
    job.replace("2008", QByteArray::number(port));
    const QString path = dir.filePath(QStringLiteral("LanFlash.xml"));
    // An empty path stands for a failed write; Start tests for it.
    return Write_File_Atomic(path, job).Is_Ok() ? path : QString();
}

// The destructor body runs before the members are destroyed, so the device is stopped while the
// program and the folder still exist. After that the program goes first and the folder last.
struct Shot_Run
{
    QTemporaryDir dir;
    Eth_Boot_Loader device;
    std::unique_ptr<LanFlash_Program> program;

    bool Start(int64_t corrupt_address)
    {
        QString error;
        // Port 0 lets the system pick a free port, so the real one is known only after Bind. If
        // Bind fails, program stays null and must not be used.
        if (!device.Bind(QStringLiteral("127.0.0.1"), 0, &error))
            return false;
        // Set before the device starts, so that the fault applies from the beginning of the job.
        // The first run passes -1 and the second a real address.
        device.faults.corrupt_address = corrupt_address;
        device.Start();
        LanFlash_Options options;
        options.Job_Path = Put_Job(dir, device.Boot_Port());
        options.Close_After_Ms = 60000; // stays for the picture
        Job_Services services = Default_Job_Services();
        services.Print_Line = [](const QString&) {};
        services.Print_Error = [](const QString&) {};
        program = std::make_unique<LanFlash_Program>(options, services);
        program->Window().show();
        return !options.Job_Path.isEmpty();
    }
    ~Shot_Run() { device.Stop(); }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lanflash_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    {
        Shot_Run run;
        if (!run.Start(-1))
            return 1;
        bool taken = false;
        QObject::connect(&run.program->Sequence(), &Job_Sequence::Progress_Changed,
                         [&](int op, qint64 done, qint64 total) {
                             // Two thirds without a division: with a total of 24000 the condition
                             // first holds at done = 16000.
                             if (op == 0 && !taken && done * 3 >= total * 2) {
                                 // Set before Save, because Save processes events and another
                                 // progress signal could otherwise take the picture again.
                                 taken = true;
                                 ok &= Save(run.program->Window(),
                                            out.filePath(QStringLiteral("lanflash.png")));
                             }
                         });
        run.program->Run();
        // If the progress picture was never taken, the second one is skipped and the exit status
        // is 1.
        ok &= taken && Save(run.program->Window(), out.filePath(QStringLiteral("lanflash_done.png")));
    }
    {
        Shot_Run run;
        if (!run.Start(0x8000 + 9000)) // the device keeps one byte of the firmware wrong
            return 1;
        run.program->Run();
        // Only the saving of the picture counts here; the outcome of the job itself does not
        // affect the exit status.
        ok &= Save(run.program->Window(), out.filePath(QStringLiteral("lanflash_failed.png")));
    }
    return ok ? 0 : 1;
}
