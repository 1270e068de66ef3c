// Writes 131072 bytes into section 0 of the simulated device and reads them
// back, the device pacing its line at 115200 baud, and compares the time with
// the line's own time for the same bytes.
#include "Device_Sim_Runner.h"
#include "Tarm_SER.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// 131072 bytes in blocks of 128.
constexpr int Blocks = 1024;
// Ten bit times for each byte on the line, about 86.8 microseconds.
constexpr double Byte_Seconds = 10.0 / 115200.0;
constexpr int Ack_Bytes = 7; // the simulated device's "00 O.K."

// Waits for the job just started and returns its seconds. The clock starts after the start method
// has returned, so opening the file is not measured; the 1 ms poll can add about that much at the
// end.
double Run_Job(Tarm_SER& worker)
{
    const auto start = Clock::now();
    while (worker.stato.load(std::memory_order_acquire) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QByteArray firmware(131072, 0);
    // Random content makes a lost, repeated or swapped block show when the read-back is compared.
    for (auto& c : firmware)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const QString source = dir.filePath("firmware.sim"), back = dir.filePath("firmware.b79");
    QSaveFile out(source);
    // The commit puts the file under its final name, which the worker opens later.
    if (!out.open(QIODevice::WriteOnly) || out.write(firmware) != firmware.size() || !out.commit())
        return 1;

    Device_Sim_Options options;
    options.pace = true;
    // Declared before the worker, so the worker's thread is joined before the simulated device
    // goes away.
    Device_Sim_Runner sim(options);
    if (!sim.Start()) {
        std::fprintf(stderr, "bench_serial: %s\n", qPrintable(sim.Error()));
        return 1;
    }
    Tarm_SER worker;
    worker.Com_Port = sim.Port_Path();
    worker.Start();
    // Both values are 0 until the port has been tried; either one turning non-zero ends the wait.
    while (worker.res_connessione() == 0 && worker.open_errno() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (worker.res_connessione() != 1)
        return 1;

    worker.filename = source;
    int32_t dim = 0;
    // Sets dim to the file's size, 131072, which the read job below then asks for.
    if (worker.write_mem_prg(0, dim) != 1)
        return 1;
    const double write_s = Run_Job(worker);
    const bool write_ok = !worker.job_failed();
    worker.filename = back;
    if (worker.read_mem_prg(0, dim) != 1)
        return 1;
    const double read_s = Run_Job(worker);
    QFile in(back);
    const bool read_ok = !worker.job_failed() && in.open(QIODevice::ReadOnly) && in.readAll() == firmware;

    // 1024 blocks of 280 bytes, both directions together, take about 24.89 s; the read's 273 bytes
    // a block take about 24.27 s.
    const double line_write = Blocks * (273 + Ack_Bytes) * Byte_Seconds;
    const double line_read = Blocks * (15 + 258) * Byte_Seconds;
    std::printf("write 131072 bytes: %.2f s (line %.2f s, x%.3f)%s\n", write_s, line_write,
                write_s / line_write, write_ok ? "" : " FAILED");
    std::printf("read  131072 bytes: %.2f s (line %.2f s, x%.3f)%s\n", read_s, line_read, read_s / line_read,
                read_ok ? "" : " FAILED");
    std::printf("total             : %.2f s (line %.2f s, x%.3f)\n", write_s + read_s, line_write + line_read,
                (write_s + read_s) / (line_write + line_read));
    // The times are only printed: a slow run does not change the exit code.
    return write_ok && read_ok ? 0 : 1;
}
