// What each fault of the line costs: the configuration section (128 blocks)
// is written and read back through the serial session against the simulated
// device at 115200 baud, once without a fault and once per fault, with the
// product's time-outs. The cost of a fault is the extra time of its run
// divided by the number of times it struck.
//
//   bench_serial_faults            every fault
//   bench_serial_faults NAME...    only these (names as printed)
//   bench_serial_faults mix        the fault mix on a 128 KiB firmware update
//                                  with read-back, against its own costs
#include "Device_Sim_Runner.h"
#include "Serial_Device_Session.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

struct Fault
{
    const char* Name;
    int Strikes; // how often the fault hits the run
    std::function<void(Device_Sim_Options&)> Set;
};

// The product's time-outs, which make up the faults' own costs.
const Link_Timing Product_Timing;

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
    {"stray-before-data", 5,
     [](Device_Sim_Options& o) {
         o.Stray = {140, 160, 180, 200, 220};
         o.Stray_Text = "~?";
     }},
    {"duplicated-data-reply", 5,
     [](Device_Sim_Options& o) {
         o.Dup_Reply = {140, 160, 180, 200, 220};
     }},
    {"stale-data-reply", 5,
     [](Device_Sim_Options& o) {
         o.Stale_Reply = {140, 160, 180, 200, 220};
     }},
    {"missing-ack", 1, [](Device_Sim_Options& o) { o.Drop_Ack = {50}; }},
    {"ack-after-line-ends", 128, [](Device_Sim_Options& o) { o.Ack_Prefix = QByteArray("\r\n "); }},
    {"prompt-3ms-after-ack", 128,
     [](Device_Sim_Options& o) {
         o.Ack_Suffix = "\r\n> ";
         o.Ack_Tail_Ms = 3;
     }},
    {"duplicated-ack", 4,
     [](Device_Sim_Options& o) {
         o.Dup_Ack_Every = 32;
         o.Dup_Ms = 5;
     }},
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
    std::map<QString, int> Strikes; // fault words of the exchange log, counted
};

Run Update(const std::function<void(Device_Sim_Options&)>& set, Device_Part part, const QByteArray& content)
{
    Device_Sim_Options options;
    options.Pace = true;
    set(options);
    Device_Sim_Runner sim(options);
    if (!sim.Start())
        return {0, false, sim.Error(), {}};
    Serial_Device_Session session(sim.Port_Path());
    Device_Outcome outcome = session.Open();
    Device_Content parts;
    (part == Device_Part::Firmware ? parts.Firmware : parts.Bank_Table) = content;
    const auto start = Clock::now();
    if (outcome)
        outcome = session.Write_Part(part, parts, true, {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const int section = part == Device_Part::Firmware ? 0 : 1;
    const bool held = outcome && sim.Section(section).left(content.size()) == content;
    Run run{seconds, held, outcome ? QString() : outcome.Detail, {}};
    for (const auto& e : sim.Exchanges())
        for (const QString& word : e.Outcome.split(' ').mid(1))
            ++run.Strikes[word];
    return run;
}

QByteArray Random_Content(int size)
{
    QByteArray content(size, 0);
    QRandomGenerator gen(7);
    for (auto& c : content)
        c = static_cast<char>(gen.bounded(256));
    return content;
}

// The fault mix: stray characters before every 4th reply, a cut data reply
// every 9th read, a damaged one every 5th, a dropped acknowledge every
// 400th write, on a 128 KiB firmware update with read-back. Its own costs:
// the plain update, each cut reply its data wait, each damaged one the
// answered quiet, each dropped acknowledge the acknowledge wait and the
// settle quiet, and each of them one block exchange more.
int Run_Mix()
{
    const QByteArray firmware = Random_Content(131072);
    const Run plain = Update([](Device_Sim_Options&) {}, Device_Part::Firmware, firmware);
    const Run mix = Update(
        [](Device_Sim_Options& o) {
            o.Stray_Every = 4;
            o.Stray_Text = "~?";
            o.Cut_Read_Every = 9;
            o.Bad_Read_Every = 5;
            o.Drop_Ack_Every = 400;
        },
        Device_Part::Firmware, firmware);
    const double exchange = plain.Seconds / 2048;
    const int cut = mix.Strikes.count("cut") ? mix.Strikes.at("cut") : 0;
    const int damaged = mix.Strikes.count("damaged") ? mix.Strikes.at("damaged") : 0;
    const int dropped = mix.Strikes.count("no-reply") ? mix.Strikes.at("no-reply") : 0;
    const int stray = mix.Strikes.count("stray") ? mix.Strikes.at("stray") : 0;
    const double own =
        plain.Seconds + cut * (Product_Timing.Data_Reply_Ms / 1000.0 + exchange)
        + damaged * (Product_Timing.Answered_Quiet_Ms / 1000.0 + exchange)
        + dropped * ((Product_Timing.Ack_Silence_Ms + Product_Timing.Settle_Quiet_Ms) / 1000.0 + exchange);
    std::printf("plain 128 KiB update with read-back: %.2f s (%s)\n", plain.Seconds,
                plain.Ok ? "ok" : qPrintable("FAILED " + plain.Detail));
    std::printf("fault mix: %d stray, %d cut, %d damaged, %d dropped acknowledges\n", stray, cut, damaged,
                dropped);
    std::printf("own costs %.2f s, run %.2f s, ratio %.3f (%s)\n", own, mix.Seconds, mix.Seconds / own,
                mix.Ok ? "ok, device holds the bytes" : qPrintable("FAILED " + mix.Detail));
    return mix.Ok && mix.Seconds <= 1.2 * own ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList only = app.arguments().mid(1);
    if (only == QStringList{QStringLiteral("mix")})
        return Run_Mix();
    const QByteArray content = Random_Content(16384);
    std::printf("%-20s %8s %8s %12s  %s\n", "fault", "strikes", "run s", "per fault s", "result");
    double plain = 0;
    for (const Fault& fault : Faults) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(fault.Name)) && fault.Strikes > 0)
            continue;
        const Run run = Update(fault.Set, Device_Part::Configuration, content);
        if (fault.Strikes == 0)
            plain = run.Seconds;
        const double per = fault.Strikes > 0 ? (run.Seconds - plain) / fault.Strikes : 0;
        std::printf("%-20s %8d %8.2f %12.3f  %s\n", fault.Name, fault.Strikes, run.Seconds, per,
                    run.Ok ? "ok, device holds the bytes" : qPrintable("FAILED " + run.Detail));
        std::fflush(stdout);
    }
    return 0;
}
