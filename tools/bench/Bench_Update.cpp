// A whole update timed against the simulated device at 115200 baud:
// a 131072-byte firmware and a 29-byte bank.bin, both read back. Compares
// the time of the sequence with the line's own time for the bytes it
// moved plus the sequence's fixed pauses.
//
//   ser_update_bench <portable folder>
#include "Device_Sim_Runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr double Byte_Seconds = 10.0 / 115200.0; // 8N1: ten bits a byte
constexpr int Read_Request = 15, Data_Reply = 258;
constexpr int Write_Request = 273;
constexpr double Fixed_Pauses_S = 1.2 + 4 * 0.5;

QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    // i * 131 alone repeats every 256 bytes, so i >> 9 adds one more for each further 512 bytes
    // and makes blocks from different stretches differ. With seed 1, byte 0 is 1 and byte 512 is
    // 2. At 131072 bytes the shift reaches 255, so no two stretches are alike.
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + seed + (i >> 9)) & 0xFF);
    return b;
}

bool Put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ser_update_bench <portable folder>\n");
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]) + "/Ser_48270_Update";
    Device_Sim_Options options;
    options.pace = true;
    Device_Sim_Runner sim(options);
    QTemporaryDir dir;
    const QByteArray firmware = Pattern(131072, 1), bank = Pattern(29, 2);
    const QString firm = dir.filePath("sim48270.sim"), proj = dir.filePath("bank.bin");
    if (!sim.Start() || !Put(firm, firmware) || !Put(proj, bank)) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(sim.Error()));
        return 1;
    }

    // The updater inherits this environment, so the platform has to be set before the start; with
    // it Qt needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QProcess updater;
    // Only stderr goes straight to the console. Stdout has to stay readable here, since the loop
    // below finds its marks in it.
    updater.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer whole;
    whole.start();
    updater.start(program, {sim.Port_Path(), "FW", "FR", "PW", "PR", firm, proj});
    QByteArray out;
    qint64 sequence_start = -1;
    // Ends at the closing mark or when the updater exits without it. The 100 ms are only an upper
    // limit, as the wait returns as soon as output arrives. Output is gathered in one buffer, so a
    // mark split between two reads is still found.
    while (!out.contains("sequence ended\n") && updater.state() != QProcess::NotRunning) {
        updater.waitForReadyRead(100);
        out += updater.readAllStandardOutput();
        if (sequence_start < 0 && out.contains("INIT: "))
            sequence_start = whole.elapsed();
    }
    // Taken before the kill, so that ending the program does not count as update time.
    const qint64 end = whole.elapsed();
    updater.kill();
    updater.waitForFinished(5000);

    qint64 line_bytes = 0;
    int writes = 0, reads = 0;
    // The log holds each request the simulator received, so repeated ones add to the line time
    // too. A write counts 273 + 7 = 280 bytes or 24.3 ms, a read 15 + 258 = 273 bytes or 23.7 ms.
    for (const Device_Sim_Runner::Exchange& e : sim.Exchanges()) {
        if (e.kind == 'W') {
            ++writes;
            line_bytes += Write_Request + 7; // the simulator's acknowledge "00 O.K."
        } else if (e.kind == 'R') {
            ++reads;
            line_bytes += Read_Request + Data_Reply;
        }
    }
    // Section() returns the whole section, which may be longer than what was written, so just the
    // leading bytes are compared.
    const bool stored =
        sim.Section(0).left(firmware.size()) == firmware && sim.Section(1).left(bank.size()) == bank;
    // The last line is the closing mark, so the outcome is the line before it. With a single line
    // the index is -1, for which value() gives an empty string.
    const QString last = QString::fromLocal8Bit(out).trimmed().split('\n').value(
        QString::fromLocal8Bit(out).trimmed().split('\n').size() - 2);
    const double line_s = line_bytes * Byte_Seconds;
    const double budget_s = line_s + Fixed_Pauses_S;
    const double sequence_s = (end - sequence_start) / 1000.0;
    std::printf("outcome:         %s (memory %s)\n", qPrintable(last), stored ? "matches" : "DIFFERS");
    std::printf("requests:        %d writes, %d reads, %lld bytes on the line\n", writes, reads,
                static_cast<long long>(line_bytes));
    std::printf("line time:       %.2f s + fixed pauses %.2f s = %.2f s\n", line_s, Fixed_Pauses_S, budget_s);
    std::printf("sequence:        %.2f s (first status line to 'sequence ended')\n", sequence_s);
    std::printf("whole program:   %.2f s (process start to 'sequence ended')\n", end / 1000.0);
    std::printf("ratio:           %.3f (sequence / line time with pauses), %.3f (whole program)\n",
                sequence_s / budget_s, end / 1000.0 / budget_s);
    // The exit code depends on the stored bytes alone; a slow run still returns 0.
    return stored ? 0 : 1;
}
