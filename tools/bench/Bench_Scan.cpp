// plexor scan --probe over 16 simulated serial devices at 115200 baud and
// 16 ports where nothing answers, all asked at once: the whole takes about
// the reply wait plus one configuration read, not the sum of them.
//
//   bench_scan <portable folder>
#include "Device_Sim_Runner.h"
#include "Image_Of_Values.h"
#include "Par_Gen_Names.h"
#include "Par_Gen_Values.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Devices = 16;

// A pseudo-terminal that nobody answers on.
QString Silent_Port(std::vector<int>& masters)
{
    // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal. The other
    // side can be opened only once grantpt and unlockpt have succeeded, so both run before the
    // path is handed out.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return {};
    // The master has to stay open while the scans run. Once it is closed the path leads to no
    // terminal, and the scan would meet a port it cannot open instead of one that stays silent.
    masters.push_back(master);
    return QString::fromLocal8Bit(::ptsname(master));
}

qint64 Timed_Scan(const QString& plexor, const QStringList& args, int& boot_loaders)
{
    QProcess scan;
    QElapsedTimer t;
    t.start();
    scan.start(plexor,
               QStringList{QStringLiteral("scan"), QStringLiteral("--probe"), QStringLiteral("--json")}
                   + args);
    scan.waitForFinished(120000);
    const qint64 ms = t.elapsed();
    // Counts the exact JSON text, without a space after the colon, so a change in how plexor
    // prints its JSON would show here as 0 found. Each run overwrites the count, and main prints
    // that of the last one.
    boot_loaders = int(scan.readAllStandardOutput().count("\"probe\":\"boot-loader\""));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_scan <portable folder>\n");
        return 2;
    }
    const QString plexor = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/plexor");
    Par_Gen_Values values = Par_Gen_Missing_File_Defaults();
    values.Device_Type_Type = 0;
    values.Port_0_Devices = QStringList{QStringLiteral("3"), QStringLiteral("17")};
    Device_Sim_Options options;
    options.Pace = true;
    options.Section1 = Build_Image_Of_Values(values).Bank_Table;
    std::vector<std::unique_ptr<Device_Sim_Runner>> sims;
    QStringList devices, absent;
    for (int i = 0; i < Devices; ++i) {
        // The runner cannot be copied or moved, so the vector holds pointers. Its destructor stops
        // the simulators, on the early return as well.
        sims.push_back(std::make_unique<Device_Sim_Runner>(options));
        if (!sims.back()->Start()) {
            std::fprintf(stderr, "device-sim: %s\n", qPrintable(sims.back()->Error()));
            return 1;
        }
        devices << QStringLiteral("--port") << sims.back()->Port_Path();
    }
    std::vector<int> masters;
    for (int i = 0; i < Devices; ++i)
        absent << QStringLiteral("--port") << Silent_Port(masters);

    // Each port takes two list entries, "--port" and the path, so mid(0, 2) is exactly one port.
    // The braced list needs three pairs of one type, hence the explicit QStringList.
    for (const auto& [name, args] :
         {std::pair{"1 simulated device alone", QStringList(devices.mid(0, 2))},
          std::pair{"1 port without an answer alone", QStringList(absent.mid(0, 2))},
          std::pair{"16 devices and 16 ports without an answer", devices + absent}}) {
        std::vector<qint64> times;
        int found = 0;
        for (int run = 0; run < 5; ++run)
            times.push_back(Timed_Scan(plexor, args, found));
        // After sorting the five times, index 2 is the median, 0 the best and 4 the worst.
        std::sort(times.begin(), times.end());
        std::printf("%s: %d boot loaders, median %lld ms (best %lld, worst %lld)\n", name, found, times[2],
                    times[0], times[4]);
    }
    for (const int master : masters)
        ::close(master);
    return 0;
}
