// The time a targets file of many rows takes to be read and checked before
// any device is touched (docs/benchmarks.md): ROWS serial rows whose
// firmware file is missing (one problem shared by every row), and ROWS
// Ethernet rows that each give the device its own address over one
// template.
//   bench_targets [ROWS]
#include "Par_Gen_File.h"
#include "Run_Preparation.h"
#include "Targets_File.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A failed write is only reported on stderr; the measurement still goes on with whatever is on the
// disk.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Reads one targets file and prepares its run, timing both. The timer is not restarted in between,
// so the second figure includes the first. A file that cannot be read gives its error message in
// place of the figures.
void Measure(const char* label, const QString& targets_file, const QString& master_dir)
{
    QElapsedTimer timer;
    timer.start();
    const Result<std::vector<Update_Target>> targets = Read_Targets_File(targets_file);
    const qint64 read_ms = timer.elapsed();
    if (!targets) {
        std::printf("%s: %s\n", label, qPrintable(targets.Error_Message()));
        return;
    }
    Preparation_Input input;
    input.Targets = targets.Value();
    input.Master_Dir = master_dir;
    const Preparation run = Prepare_Run_Checked(input);
    std::printf("%s: %zu rows read in %lld ms, checked in %lld ms in all; %lld problems shared, %d of one "
                "device, %lld bytes of messages\n",
                label, targets.Value().size(), static_cast<long long>(read_ms),
                static_cast<long long>(timer.elapsed()), static_cast<long long>(run.Problems.Shared.size()),
                run.Problems.Total_Own, static_cast<long long>(run.Problems.Text().toUtf8().size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 through atoi, and then no target rows are written.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("MASTER"));
    Par_Gen_Values serial = Par_Gen_Missing_File_Defaults();
    serial.Device_Type_Type = 0;
    // QFile creates no folders, so each one is made before the file that goes into it.
    QDir().mkpath(dir.filePath("serial"));
    Write(dir.filePath("serial/ParGen.xml"), Par_Gen_Document_Bytes(serial));
    QDir().mkpath(dir.filePath("ethernet"));
    Write(dir.filePath("ethernet/ParGen.xml"), Par_Gen_Document_Bytes(Par_Gen_Missing_File_Defaults()));
    Write(dir.filePath("MASTER/Sim48270K.sim"), QByteArray(1500, 'f'));

    QByteArray missing_firmware;
    // The heading names Ethernet_IP as a third column, through which each row gives its own value
    // over the shared project. The serial file has no heading and only two columns, target and
    // project.
    QByteArray own_addresses = "target,project,Ethernet_IP\n";
    for (int i = 0; i < rows; ++i) {
        missing_firmware += dir.filePath("ttyBENCH" + QString::number(i)).toUtf8() + ",serial\n";
        // Writes i in base 256 behind the 10, so no address repeats below 16777216 rows. Row 70000
        // gives 70000 / 65536 = 1, 273 % 256 = 17 and 70000 % 256 = 112, which is 10.1.17.112.
        const QByteArray address = "10." + QByteArray::number(i / 65536) + '.'
                                   + QByteArray::number(i / 256 % 256) + '.' + QByteArray::number(i % 256);
        // The address stands twice in the row: as the target to reach and as the value the device
        // is given.
        own_addresses += address + ",ethernet," + address + '\n';
    }
    Write(dir.filePath("missing.csv"), missing_firmware);
    Write(dir.filePath("own.csv"), own_addresses);
    Measure("serial rows, firmware missing", dir.filePath("missing.csv"), dir.filePath("MASTER"));
    Measure("Ethernet rows, each its own address", dir.filePath("own.csv"), dir.filePath("MASTER"));
    return 0;
}
