// The one place that uses LanFlash's engine (the job file reader, the job
// sequence and the protocol client).
#include "Ethernet_Target_Run.h"
#include "Job_Sequence.h"
#include "LanFlash_Job.h"
#include "LanFlash_Job_File.h"
#include "Lan_Client.h"
#include "Target_Run_Base.h"
#include "Write_File_Atomic.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Firmware and its checksum are read from Program_Bank, the record and the tables from Data_Bank.
// The checksum lies 0x600 below the start of the firmware, so reading the firmware's range does
// not cover it.
constexpr uint32_t Record_Address = 0x07000;
constexpr uint32_t Tables_Address = 0x80000;
constexpr uint32_t Firmware_Address = 0x08000;
constexpr uint32_t Code_Checksum_Address = 0x07A00;
constexpr uint8_t Program_Bank = 1;
constexpr uint8_t Data_Bank = 2;

// Asks for block after block until length bytes are there; the first failed request or reply ends
// it and drops what was read. Length 0 asks for nothing and gives an empty array.
Result<QByteArray> Read_Range(Lan_Client& client, uint32_t address, int length, uint8_t bank,
                              const std::function<void(int)>& progress = {})
{
    QByteArray data;
    while (data.size() < length) {
        // The last block is cut to what is still wanted. The next address follows from the bytes
        // received, so after a reply of 100 bytes the reading goes on at address + 100.
        const uint16_t block = uint16_t(qMin(Lan_Protocol::Max_Block, length - int(data.size())));
        const Result<Lan_Protocol::Packet> reply =
            client.Transact(Lan_Protocol::Read_Request(bank, address + uint32_t(data.size()), block));
        if (!reply)
            return Fail(reply.Error_Message());
        const Result<QByteArray> bytes = Lan_Protocol::Decode_Read_Reply(reply.Value());
        if (!bytes)
            return Fail(bytes.Error_Message());
        data += bytes.Value();
        // Widened before the multiplication, as size * 100 leaves the range of int above about 21
        // million bytes.
        if (progress)
            progress(int(qint64(data.size()) * 100 / length));
    }
    return data;
}

// Lowest byte first: 0x00012345 becomes 45 23 01 00.
QByteArray Le32(uint32_t v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

// The code checksum that the firmware operation writes beside the firmware.
QByteArray Code_Checksum(const QByteArray& firmware)
{
    uint32_t sum = 0;
    // The cast matters where char is signed: byte FF must add 255, not -1. FF 01 sums to 0x100,
    // stored as 00 01 00 00. The sum wraps at 32 bits.
    for (char c : firmware)
        sum += uint8_t(c);
    return Le32(sum);
}

// One run over one device. Run takes the chosen parts, Look_First may take parts out again, and
// Write sends what is left; the result gathers in Out along the way.
class Ethernet_Run : private Target_Run_Base
{
public:
    Ethernet_Run(const Ethernet_Run_Input& input, const Status_Sink& sink)
        : Target_Run_Base(input.Target, sink), In(input)
    {}
    Target_Outcome Run();

private:
    QString Bin(const char* name) const
    {
        return In.Target.Project_Dir + QStringLiteral("/bin/") + QLatin1String(name);
    }
    bool Look_First(bool& firmware, bool& configuration);
    Result<bool> Same(Lan_Client& client, const QString& stage, uint32_t address, const QByteArray& file,
                      uint8_t bank);
    void Write(bool firmware, bool configuration);
    Result<LanFlash_Job> Job_For(bool firmware, bool configuration, const QString& folder) const;

    // A copy, but its Stop still points to the caller's flag, which must outlive the run.
    Ethernet_Run_Input In;
};

// Compares only as many bytes as the file has; what the device holds behind them is not looked at.
// A failed read is an error and not a difference.
Result<bool> Ethernet_Run::Same(Lan_Client& client, const QString& stage, uint32_t address,
                                const QByteArray& file, uint8_t bank)
{
    const Result<QByteArray> held = Read_Range(client, address, int(file.size()), bank,
                                               [&](int p) { Report(stage, QStringLiteral("reading"), p); });
    if (!held)
        return Fail(held.Error_Message());
    return held.Value() == file;
}

// Reads each chosen part and sets its flag to whether it differs; the flag of a part that was not
// chosen stays as it came. False means that Run must stop and return Out as it stands. The client
// is destroyed on return, before Write starts the job.
bool Ethernet_Run::Look_First(bool& firmware, bool& configuration)
{
    Lan_Client client;
    if (const Result<> opened = client.Open(In.Target.Address, In.Target.Boot_Port); !opened) {
        Out.Exit = Exit_Port_Not_Opened;
        Out.Error = opened.Error_Message();
        return false;
    }
    Report(QStringLiteral("connect"), QStringLiteral("ok"));
    QStringList differing;
    // Returns false only when a read fails; a difference goes into keep and into the list of
    // differing stages.
    const auto look = [&](const QString& stage, bool& keep,
                          const std::vector<std::pair<uint32_t, QByteArray>>& ranges, uint8_t bank) {
        bool same = true;
        for (const auto& range : ranges) {
            const Result<bool> r = Same(client, stage, range.first, range.second, bank);
            if (!r) {
                Out.Exit = Exit_Stage_Error;
                Out.Error = QStringLiteral("%1: cannot read the device: %2").arg(stage, r.Error_Message());
                return false;
            }
            // The reading goes on after a difference, so a failure in a later range is still told.
            same = same && r.Value();
        }
        Report(stage, same ? QStringLiteral("same") : QStringLiteral("differs"), 100);
        keep = !same;
        if (!same)
            differing << stage;
        return true;
    };
    // The firmware counts as the same only if its checksum matches too; a differing checksum alone
    // has both written again.
    if (In.Choice.Firmware) {
        const QByteArray fw = File_Bytes(In.Firmware_File);
        if (!look(QStringLiteral("firmware"), firmware,
                  {{Firmware_Address, fw}, {Code_Checksum_Address, Code_Checksum(fw)}}, Program_Bank))
            return false;
    }
    if (In.Choice.Configuration
        && !look(QStringLiteral("configuration"), configuration,
                 {{Record_Address, File_Bytes(Bin("bankK1.bin"))},
                  {Tables_Address, File_Bytes(Bin("bankK2.bin"))}},
                 Data_Bank))
        return false;
    // Run has no check of its own for Verify_Only: if this returned true while a part differs,
    // Write would follow.
    return Go_On_After_Look(differing, In.Choice.Verify_Only);
}

// The job the update dialog writes for LanFlash, read back through
// LanFlash's own reader, then aimed at the chosen firmware file and port.
Result<LanFlash_Job> Ethernet_Run::Job_For(bool firmware, bool configuration, const QString& folder) const
{
    LanFlash_Job_Input input;
    input.IP_Address = In.Target.Address;
    // 0 is both parts, 1 firmware, 2 configuration. With neither flag set it would be 2 as well,
    // so the caller must set at least one.
    input.Operation = firmware && configuration ? 0 : firmware ? 1 : 2;
    input.Read_Back = In.Choice.Read_Back;
    input.Master_Dir = QFileInfo(In.Firmware_File).absolutePath();
    input.Project_Dir = In.Target.Project_Dir;
    const QString path = folder + QStringLiteral("/LanFlash.xml");
    if (const Result<> written = Write_File_Atomic(path, LanFlash_Job_Bytes(input)); !written)
        return Fail(written.Error_Message());
    Result<LanFlash_Job> read = Read_LanFlash_Job(path);
    if (!read)
        return Fail(read.Error_Message());
    LanFlash_Job job = read.Value();
    const QString port = QString::number(In.Target.Boot_Port);
    job.Boot_Port_Text = port;
    // The input names only the folder of the firmware file, so the file itself is put in here.
    // Bank type "1" marks the firmware operation; the others keep the file names from the job
    // file.
    for (Job_Operation& op : job.Operations) {
        op.Port_Text = port;
        if (op.Bank_Type_Text == QLatin1String("1"))
            op.File_Name = In.Firmware_File;
    }
    return job;
}

// Runs the job to its end on this thread and turns its signals into status reports. An error
// before sequence.Run leaves Changed and Half_Written untouched.
void Ethernet_Run::Write(bool firmware, bool configuration)
{
    // Removes the folder and the job file in it when Write returns.
    QTemporaryDir folder;
    const Result<LanFlash_Job> job = Job_For(firmware, configuration, folder.path());
    if (!job) {
        Out.Exit = Exit_Stage_Error;
        Out.Error = job.Error_Message();
        return;
    }
    const QList<Job_Operation> ops = job.Value().Operations;
    const auto stage_of = [&ops](int op) {
        return ops[op].Bank_Type_Text == QLatin1String("1") ? QStringLiteral("firmware")
                                                            : QStringLiteral("configuration");
    };
    QStringList failures;
    bool wrote_something = false;
    // Pump has to be set before the sequence can be built from the services, so it reaches the
    // sequence through this pointer, which is null until then.
    Job_Sequence* running = nullptr;
    Job_Services services = Default_Job_Services();
    services.Print_Line = [](const QString&) {};
    services.Print_Error = [](const QString&) {};
    // A stop request ends the job at its next wait on the network.
    services.Pump = [this, &running] {
        if (running && In.Stop && In.Stop->load())
            running->Request_Stop();
    };
    Job_Sequence sequence(services);
    running = &sequence;
    // The handlers use locals by reference. The sequence is declared after those locals and so is
    // destroyed before them.
    QObject::connect(&sequence, &Job_Sequence::Progress_Changed, [&](int op, qint64 done, qint64 total) {
        wrote_something = true;
        // With read-back the second half of the count is the reading: 60 of 100 is "reading", 50
        // of 100 still "writing".
        const bool reading = In.Choice.Read_Back && done * 2 > total;
        Report(stage_of(op), reading ? QStringLiteral("reading") : QStringLiteral("writing"),
               total > 0 ? int(done * 100 / total) : 0);
    });
    QObject::connect(&sequence, &Job_Sequence::Operation_Ended, [&](int op, bool ok, const QString& message) {
        Report(stage_of(op), ok ? QStringLiteral("ok") : QStringLiteral("error"), ok ? 100 : 0);
        if (!ok)
            failures << QStringLiteral("%1: %2").arg(Operation_Label(op, ops[op]), message);
    });
    // Shown before the first progress signal arrives. The job must hold at least one operation, as
    // stage_of indexes the list.
    Report(stage_of(0), QStringLiteral("writing"));
    sequence.Run(job.Value());
    // Set before the end is looked at, so a failed job that made progress also counts as a change.
    Out.Changed = wrote_something;
    if (sequence.Job_End() == Job_Sequence::End::Done)
        return;
    if (!sequence.Failure().isEmpty())
        failures << sequence.Failure();
    // The sequence's own failure can repeat an operation's message; only exact repeats go.
    failures.removeDuplicates();
    // The exit status hangs on the wording of the message: if the engine's "read-back differs"
    // changes, this must change with it.
    Out.Exit = failures.join(QLatin1Char(' ')).contains(QLatin1String("read-back differs"))
                   ? Exit_Read_Back_Differs
                   : Exit_Stage_Error;
    Out.Half_Written = wrote_something;
    if (Out.Half_Written)
        failures << QStringLiteral("the device may hold a half-written image");
    Out.Error = failures.join(QStringLiteral("; "));
}

Target_Outcome Ethernet_Run::Run()
{
    bool firmware = In.Choice.Firmware;
    bool configuration = In.Choice.Configuration;
    if (In.Choice.Verify_Only || In.Choice.If_Different) {
        if (!Look_First(firmware, configuration))
            return Out;
        // Both parts were found the same, so nothing is written and the outcome keeps its
        // defaults.
        if (!firmware && !configuration) {
            Out.Detail = QStringLiteral("unchanged");
            Report(QStringLiteral("done"), QStringLiteral("unchanged"), 100, false);
            return Out;
        }
    }
    Write(firmware, configuration);
    Out.Detail = QStringLiteral("wrote %1")
                     .arg(firmware && configuration ? QStringLiteral("firmware, configuration")
                          : firmware                ? QStringLiteral("firmware")
                                                    : QStringLiteral("configuration"));
    // A failed run gets no "done" line; Exit and Error tell about it.
    if (Out.Exit == Exit_OK)
        Report(QStringLiteral("done"), QStringLiteral("ok"), 100, Out.Changed);
    return Out;
}

} // namespace

Target_Outcome Run_Ethernet_Target(const Ethernet_Run_Input& input, const Status_Sink& sink)
{
    Ethernet_Run run(input, sink);
    return run.Run();
}

// Returns both parts or neither: the first failure ends it, with the target's name in front of the
// message.
Result<Ethernet_Configuration> Read_Ethernet_Configuration(const Update_Target& target)
{
    Lan_Client client;
    if (const Result<> opened = client.Open(target.Address, target.Boot_Port); !opened)
        return Fail(QStringLiteral("%1: %2").arg(target.Text, opened.Error_Message()));
    const Result<QByteArray> record = Read_Range(client, Record_Address, 2048, Data_Bank);
    if (!record)
        return Fail(
            QStringLiteral("%1: reading the record failed: %2").arg(target.Text, record.Error_Message()));
    const Result<QByteArray> tables = Read_Range(client, Tables_Address, 512, Data_Bank);
    if (!tables)
        return Fail(
            QStringLiteral("%1: reading the ID tables failed: %2").arg(target.Text, tables.Error_Message()));
    return Ethernet_Configuration{record.Value(), tables.Value()};
}
