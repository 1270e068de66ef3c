// Writes 131072 bytes into section 0 of the simulated device and reads them
// back, the device pacing its line at 115200 baud, and compares the time with
// the line's own time for the same bytes.
//
//   bench_serial                     the plain update
//   bench_serial --ack-tail-ms 0,3,8 the plain update, then one in which a CR LF
//                                    follows every acknowledge after each of
//                                    these delays, each compared with the plain one
#include "Device_Sim_Runner.h"
#include "Tarm_SER.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include "Write_File_Atomic.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Blocks = 1024;
constexpr double Byte_Seconds = 10.0 / 115200.0;
constexpr int Ack_Bytes = 7; // the simulated device's "00 O.K."

struct Update_Time
{
    double write_s = 0, read_s = 0;
    int writes = 0; // write requests the device received
    bool ok = false;
};

double Run_Job(Tarm_SER& worker)
{
    const auto start = Clock::now();
    while (worker.stato.load(std::memory_order_acquire) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Wait_Open(Tarm_SER& worker)
{
    while (worker.res_connessione() == 0 && worker.open_errno() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return worker.res_connessione() == 1;
}

// One update (write, then read back) against a paced device; ack_tail_ms < 0
// sends no line end after the acknowledges.
Update_Time Run_Update(const QString& source, const QByteArray& firmware, int ack_tail_ms)
{
    Update_Time t;
    Device_Sim_Options options;
    options.Pace = true;
    options.Ack_Tail_Ms = ack_tail_ms;
    Device_Sim_Runner sim(options);
    if (!sim.Start()) {
        std::fprintf(stderr, "bench_serial: %s\n", qPrintable(sim.Error()));
        return t;
    }
    Tarm_SER worker;
    worker.Com_Port = sim.Port_Path();
    worker.Start();
    if (!Wait_Open(worker))
        return t;
    worker.filename = source;
    int32_t dim = 0;
    if (worker.write_mem_prg(0, dim) != Job_Started)
        return t;
    t.write_s = Run_Job(worker);
    const bool write_ok = !worker.Job_Failed();
    if (!write_ok)
        std::fprintf(stderr, "bench_serial: %s\n", qPrintable(worker.Job_Error()));
    worker.filename = sim.Work_Dir() + "/firmware.b79";
    if (worker.read_mem_prg(0, dim) != Job_Started)
        return t;
    t.read_s = Run_Job(worker);
    QFile in(worker.filename);
    t.ok = write_ok && !worker.Job_Failed() && in.open(QIODevice::ReadOnly) && in.readAll() == firmware;
    if (!t.ok)
        std::fprintf(stderr, "bench_serial: %s\n", qPrintable(worker.Job_Error()));
    for (const auto& e : sim.Exchanges())
        t.writes += e.Kind == 'W' ? 1 : 0;
    return t;
}

QList<int> Tails(const QStringList& args)
{
    QList<int> tails;
    const int at = static_cast<int>(args.indexOf("--ack-tail-ms"));
    if (at >= 0 && at + 1 < args.size())
        for (const QString& n : args[at + 1].split(','))
            tails << n.toInt();
    return tails;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QByteArray firmware(131072, 0);
    for (auto& c : firmware)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const QString source = dir.filePath("firmware.sim");
    if (!Write_File_Atomic(source, firmware))
        return 1;

    const Update_Time plain = Run_Update(source, firmware, -1);
    const double line_write = Blocks * (273 + Ack_Bytes) * Byte_Seconds;
    const double line_read = Blocks * (15 + 258) * Byte_Seconds;
    std::printf("write 131072 bytes: %.2f s (line %.2f s, x%.3f)%s\n", plain.write_s, line_write,
                plain.write_s / line_write, plain.ok ? "" : " FAILED");
    std::printf("read  131072 bytes: %.2f s (line %.2f s, x%.3f)\n", plain.read_s, line_read,
                plain.read_s / line_read);
    const double plain_s = plain.write_s + plain.read_s;
    std::printf("total             : %.2f s (line %.2f s, x%.3f)\n", plain_s, line_write + line_read,
                plain_s / (line_write + line_read));
    bool all_ok = plain.ok;
    for (int tail : Tails(app.arguments())) {
        const Update_Time t = Run_Update(source, firmware, tail);
        const double total = t.write_s + t.read_s;
        std::printf("CR LF %d ms after each acknowledge: %.2f s (write %.2f s, %d write requests), x%.3f of "
                    "the plain update%s\n",
                    tail, total, t.write_s, t.writes, total / plain_s, t.ok ? "" : " FAILED");
        all_ok = all_ok && t.ok;
    }
    return all_ok ? 0 : 1;
}
