// Benchmark: LanFlash showing the outcomes of a job of many operations.
//   window: the window alone, driven as a running job drives it (running
//           line, progress, outcome, events asked for after each request);
//   job:    the real job sequence against the simulated device's Ethernet
//           boot loader in this process, each operation one 512-byte block.
#include "Eth_Boot_Loader.h"
#include "Job_Sequence.h"
#include "Throttled_Pump.h"
#include "ULanFlash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// One label per operation, in the address steps Whole_Job uses: i = 3 gives "4 bankK2.bin ->
// 0x80600".
QStringList Labels(int count)
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << QStringLiteral("%1 bankK2.bin -> 0x%2").arg(i + 1).arg(0x80000 + 512 * i, 5, 16);
    return labels;
}

// Makes the window calls by hand, with no device or sequence, so the result is the cost of the
// display alone.
qint64 Window_Alone(int count)
{
    TFLanFlash window;
    window.show();
    // Handles the first showing of the window before the clock starts.
    QApplication::processEvents();
    Throttled_Pump pump([] { QApplication::processEvents(); });
    QElapsedTimer clock;
    clock.start();
    window.Show_Job(QStringLiteral("Corvane - ZE48270 Ethernet Update"), Labels(count));
    for (int i = 0; i < count; ++i) {
        window.Show_Running(i);
        for (int request = 0; request < 2; ++request) // INFO, WRITE
            pump();
        window.Show_Progress(512, 512);
        window.Show_Outcome(i, true,
                            QStringLiteral("512 bytes written at 0x%1").arg(0x80000 + 512 * i, 5, 16));
    }
    window.Show_End(Job_Sequence::End::Done, QString());
    // Lets updates still waiting in the event queue count towards the time.
    QApplication::processEvents();
    return clock.elapsed();
}

// Runs a real job over the loopback address. Comparing the results with and without the window
// gives what the display adds.
qint64 Whole_Job(int count, bool with_window)
{
    QTemporaryDir dir;
    QFile block(dir.filePath(QStringLiteral("bankK2.bin")));
    block.open(QIODevice::WriteOnly);
    block.write(QByteArray(512, char(0x5A)));
    block.close();
    // The value is the address just after the last block: 0x562000 for 10000 operations.
    Eth_Boot_Loader device(0x80000 + 512 * uint32_t(count));
    QString error;
    // Port 0 lets the system choose a free port, which the job then takes from Boot_Port, so this
    // must come before the job is filled in.
    if (!device.Bind(QStringLiteral("127.0.0.1"), 0, &error))
        qFatal("%s", qPrintable(error));
    device.Start();
    LanFlash_Job job;
    job.title = QStringLiteral("Corvane - ZE48270 Ethernet Update");
    job.ip_address_dev = QStringLiteral("127.0.0.1");
    job.boot_port_text = QString::number(device.Boot_Port());
    for (int i = 0; i < count; ++i) {
        Job_Operation op;
        op.file_name = block.fileName();
        op.start_address_text = QStringLiteral("0x%1").arg(0x80000 + 512 * i, 5, 16);
        op.bank_type_text = QStringLiteral("2");
        job.operations << op;
    }
    Job_Services services = Default_Job_Services();
    // Keeps console output out of the measured time.
    services.Print_Line = [](const QString&) {};
    TFLanFlash window;
    Job_Sequence sequence(services);
    if (with_window) {
        // The window has to follow the sequence before Run, or it would miss the start of the job.
        window.Follow(sequence);
        window.show();
        QApplication::processEvents();
    }
    QElapsedTimer clock;
    clock.start();
    sequence.Run(job);
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    device.Stop();
    // A job that ended early would give a time that looks too good, so it aborts the benchmark
    // instead of being reported.
    if (sequence.Job_End() != Job_Sequence::End::Done)
        qFatal("the job failed: %s", qPrintable(sequence.Failure()));
    return ms;
}

// Converts to microseconds per operation: 250 ms for 10000 operations is 25.0 us. A count of 0
// prints 0.0 and avoids the division.
void Report(const char* what, int count, qint64 ms)
{
    std::printf("%-28s %6d operations: %7lld ms (%.1f us per operation)\n", what, count,
                static_cast<long long>(ms), count > 0 ? 1000.0 * double(ms) / count : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is made, so it is set before that; a value already
    // in the environment is kept, for measuring on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    Report("window alone", count, Window_Alone(count));
    Report("job without a window", count, Whole_Job(count, false));
    Report("job with the window", count, Whole_Job(count, true));
    return 0;
}
