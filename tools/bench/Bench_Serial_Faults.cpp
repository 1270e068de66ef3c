// What each fault of the line costs: the configuration section (128 blocks)
// is written and read back through the serial session against the simulated
// device at 115200 baud, once without a fault and once per fault, with the
// product's time-outs. The cost of a fault is the extra time of its run
// divided by the number of times it struck.
//
//   bench_serial_faults            every fault
//   bench_serial_faults NAME...    only these (names as printed)
#include "Device_Sim_Runner.h"
#include "Serial_Device_Session.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

struct Fault
{
    const char* Name;
    int Strikes; // how often the fault hits the run
    std::function<void(Device_Sim_Options&)> Set;
};

// Writes are requests 1 to 128, the read-back 129 on; a repeat moves the
// later numbers on by one, which keeps them in the read-back.
const Fault Faults[] = {
    {"none", 0, [](Device_Sim_Options&) {}},
    {"cut-data-reply", 5,
     [](Device_Sim_Options& o) {
         o.Cut_Reply = {140, 160, 180, 200, 220};
     }},
    {"damaged-data-reply", 5,
     [](Device_Sim_Options& o) {
         o.Bad_Checksum = {140, 160, 180, 200, 220};
     }},
    {"noisy-data-reply", 5,
     [](Device_Sim_Options& o) {
         o.Stray = {140, 160, 180, 200, 220};
     }},
    {"missing-ack", 1, [](Device_Sim_Options& o) { o.Drop_Ack = {50}; }},
    {"cut-ack", 1, [](Device_Sim_Options& o) { o.Cut_Reply = {50}; }},
    {"refused-block", 5,
     [](Device_Sim_Options& o) {
         o.Refuse_Write = {10, 30, 50, 70, 90};
     }},
    {"split-ack-15ms", 128, [](Device_Sim_Options& o) { o.Split_Ack_Ms = 15; }},
    {"stalled-reader-2s", 1,
     [](Device_Sim_Options& o) {
         o.Stall_After = 50;
         o.Stall_Ms = 2000;
     }},
};

struct Run
{
    double Seconds = 0;
    bool Ok = false;
    QString Detail;
};

Run Update(const Fault& fault, const QByteArray& content)
{
    Device_Sim_Options options;
    options.Pace = true;
    fault.Set(options);
    Device_Sim_Runner sim(options);
    if (!sim.Start())
        return {0, false, sim.Error()};
    Serial_Device_Session session(sim.Port_Path());
    Device_Outcome outcome = session.Open();
    Device_Content parts;
    parts.Bank_Table = content;
    const auto start = Clock::now();
    if (outcome)
        outcome = session.Write_Part(Device_Part::Configuration, parts, true, {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const bool held = outcome && sim.Section(1) == content;
    return {seconds, held, outcome ? QString() : outcome.Detail};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1);
    QByteArray content(16384, 0);
    QRandomGenerator gen(7);
    for (auto& c : content)
        c = static_cast<char>(gen.bounded(256));
    std::printf("%-20s %8s %8s %12s  %s\n", "fault", "strikes", "run s", "per fault s", "result");
    double plain = 0;
    for (const Fault& fault : Faults) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(fault.Name)) && fault.Strikes > 0)
            continue;
        const Run run = Update(fault, content);
        if (fault.Strikes == 0)
            plain = run.Seconds;
        const double per = fault.Strikes > 0 ? (run.Seconds - plain) / fault.Strikes : 0;
        std::printf("%-20s %8d %8.2f %12.3f  %s\n", fault.Name, fault.Strikes, run.Seconds, per,
                    run.Ok ? "ok, device holds the bytes" : qPrintable("FAILED " + run.Detail));
        std::fflush(stdout);
    }
    return 0;
}
