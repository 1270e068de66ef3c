#include "Update_Run.h"
#include "Failure_Text.h"
#include "Memory_Map.h"
#include "Run_Record.h"
#include <QStringList>
#include <vector>

QString Stage_Of(Device_Part part)
{
    return part == Device_Part::Firmware ? QStringLiteral("firmware") : QStringLiteral("configuration");
}

QByteArray Part_Bytes(const Device_Content& content, Device_Part part)
{
    if (part == Device_Part::Firmware)
        return content.Firmware;
    return content.Bank_Table + content.Record_Image + content.ID_Tables;
}

Device_Outcome Interrupted_By_Stop(Device_Outcome outcome, const std::atomic<int>* stop)
{
    const int signal = stop ? stop->load() : 0;
    if (outcome.Ok() || signal == 0)
        return outcome;
    if (outcome.Cause != Device_Cause::Interrupted) {
        // The session's own words would name the wait the stop cut short.
        outcome.Cause = Device_Cause::Interrupted;
        outcome.Detail.clear();
    }
    outcome.Signal = signal;
    return outcome;
}

// The pieces of a part that a read brings back, compared with the files.
bool Holds_Part(const Device_Content& held, const Device_Content& wanted, Device_Part part)
{
    if (part == Device_Part::Firmware)
        return held.Firmware == wanted.Firmware
               && (held.Code_Checksum.isEmpty()
                   || held.Code_Checksum == Memory_Map::Code_Checksum(wanted.Firmware));
    return held.Bank_Table == wanted.Bank_Table && held.Record_Image == wanted.Record_Image
           && held.ID_Tables == wanted.ID_Tables;
}

namespace {

class Update_Run
{
public:
    Update_Run(Device_Session& session, const Update_Run_Input& input, const Status_Sink& sink)
        : Session(session), In(input), Sink(sink), Record(input.Journal, input.Entry)
    {
        Out.Target = input.Target;
    }

    Target_Outcome Run();

private:
    std::vector<Device_Part> Plan() const;
    void Begin_Record(const std::vector<Device_Part>& parts);
    Target_Outcome End();
    void Report(const QString& stage, const QString& status, int percent = 0,
                std::optional<bool> changed = {}, const QString& reason = {});
    Device_Outcome Seen(const Device_Outcome& outcome) const;
    void Fail(const Device_Outcome& outcome, const QString& error);
    QString Write_Detail(const QStringList& written, const QString& failed_stage,
                         const Device_Outcome& failure) const;
    bool Open();
    bool Look_First(std::vector<Device_Part>& parts);
    bool Verdict(const QStringList& differing);
    bool Write(Device_Part part);
    void Close();

    Device_Session& Session;
    const Update_Run_Input& In;
    const Status_Sink& Sink;
    Target_Outcome Out;
    Device_Outcome Write_Failure; // the write that failed, if one did
    Run_Record Record;
};

void Update_Run::Report(const QString& stage, const QString& status, int percent, std::optional<bool> changed,
                        const QString& reason)
{
    Sink(Target_Status{In.Target, stage, status, percent, changed, reason});
}

// Every step's outcome as the run judges it: a failure after a stop
// signal is the stop's doing.
Device_Outcome Update_Run::Seen(const Device_Outcome& outcome) const
{
    return Interrupted_By_Stop(outcome, In.Stop);
}

void Update_Run::Fail(const Device_Outcome& outcome, const QString& error)
{
    Out.Cause = outcome.Cause;
    Out.Exit = Exit_Status(outcome);
    Out.Signal = outcome.Cause == Device_Cause::Interrupted ? outcome.Signal : 0;
    Out.Error = error;
}

// What a run that wrote did to the device: the parts written whole, then
// the part that failed with its cause and whether it may be half written.
QString Update_Run::Write_Detail(const QStringList& written, const QString& failed_stage,
                                 const Device_Outcome& failure) const
{
    QStringList pieces;
    if (!written.isEmpty())
        pieces << QStringLiteral("wrote ") + written.join(QStringLiteral(", "));
    else if (!Out.Half_Written)
        pieces << QStringLiteral("nothing written");
    if (failure.Ok())
        return pieces.join(QStringLiteral("; "));
    pieces << QStringLiteral("%1: %2").arg(failed_stage, Outcome_Text(failure));
    if (Out.Half_Written)
        pieces << Half_Written_Text(In.Kind, failed_stage);
    return pieces.join(QStringLiteral("; "));
}

bool Update_Run::Open()
{
    Report(QStringLiteral("connect"), QStringLiteral("waiting"));
    const Device_Outcome opened = Seen(Session.Open());
    if (!opened) {
        Report(QStringLiteral("connect"),
               opened.Cause == Device_Cause::Interrupted ? QStringLiteral("interrupted")
                                                         : QStringLiteral("not-found"),
               0, {}, Cause_Word(opened.Cause));
        Fail(opened, Outcome_Text(opened));
        return false;
    }
    Report(QStringLiteral("connect"), QStringLiteral("ok"));
    return true;
}

// Reads each chosen part and compares it with the files; keeps the parts
// that differ. False when the run ends here (a read failed, or verify).
bool Update_Run::Look_First(std::vector<Device_Part>& parts)
{
    QStringList differing;
    std::vector<Device_Part> differ;
    for (const Device_Part part : parts) {
        const QString stage = Stage_Of(part);
        Report(stage, QStringLiteral("reading"));
        Device_Content held;
        const Device_Outcome read = Seen(Session.Read_Part(
            part, In.Content, held, [&](int percent) { Report(stage, QStringLiteral("reading"), percent); }));
        if (!read) {
            Report(stage, Failed_Stage_Status(read.Cause), 0, {}, Cause_Word(read.Cause));
            Fail(read, QStringLiteral("%1: cannot read the device: %2").arg(stage, Outcome_Text(read)));
            Out.Detail = QStringLiteral("%1%2 not read: %3")
                             .arg(In.Choice.Verify_Only ? QString() : QStringLiteral("nothing written; "),
                                  stage, Outcome_Text(read));
            return false;
        }
        const bool same = Holds_Part(held, In.Content, part);
        Report(stage, same ? QStringLiteral("same") : QStringLiteral("differs"), 100);
        if (!same)
            differing << stage, differ.push_back(part);
    }
    parts = differ;
    return Verdict(differing);
}

// A verify run ends with what differs; any other run goes on.
bool Update_Run::Verdict(const QStringList& differing)
{
    if (!In.Choice.Verify_Only)
        return true;
    Out.Detail = differing.isEmpty() ? QStringLiteral("same as the files")
                                     : QStringLiteral("differs: ") + differing.join(QStringLiteral(", "));
    if (!differing.isEmpty()) {
        Out.Cause = Device_Cause::Read_Back_Differs;
        Out.Exit = Exit_Read_Back_Differs;
        Out.Error =
            QStringLiteral("the device differs from the files: ") + differing.join(QStringLiteral(", "));
    }
    return false;
}

// With read-back a session's percent runs to 50 for the write and on to
// 100 for the read-back; each shows as a transfer of its own from 0 to 100.
bool Update_Run::Write(Device_Part part)
{
    const QString stage = Stage_Of(part);
    Report(stage, QStringLiteral("writing"));
    const bool read_back = In.Choice.Read_Back;
    const Device_Outcome written = Seen(Session.Write_Part(part, In.Content, read_back, [&](int percent) {
        if (!read_back)
            Report(stage, QStringLiteral("writing"), percent);
        else if (percent <= 50)
            Report(stage, QStringLiteral("writing"), percent * 2);
        else
            Report(stage, QStringLiteral("reading"), (percent - 50) * 2);
    }));
    // Only a byte the device took changes it: a device silent from the
    // start, or an address nobody answers, is left as it was.
    Out.Changed = Out.Changed || written.Reached_Device;
    if (written) {
        Out.Bytes_Written += Part_Bytes(In.Content, part).size();
        Report(stage, QStringLiteral("ok"), 100, Out.Changed);
        return true;
    }
    Write_Failure = written;
    Report(stage, Failed_Stage_Status(written.Cause), 0, {}, Cause_Word(written.Cause));
    // A write cut off by a stop or a lost line may have left a block in
    // flight even before the device acknowledged any.
    Out.Half_Written = written.Reached_Device || written.Cause == Device_Cause::Interrupted
                       || written.Cause == Device_Cause::Line_Lost;
    Fail(written, Write_Failure_Text(In.Kind, In.Port_Path, stage, written, Out.Half_Written));
    return false;
}

// A device that was left as it should not be fails the run that had
// otherwise ended well.
void Update_Run::Close()
{
    const Device_Outcome closed = Seen(Session.Close());
    if (!closed && Out.Exit == Exit_OK)
        Fail(closed, Outcome_Text(closed));
}

std::vector<Device_Part> Update_Run::Plan() const
{
    std::vector<Device_Part> parts;
    if (In.Choice.Firmware)
        parts.push_back(Device_Part::Firmware);
    if (In.Choice.Configuration)
        parts.push_back(Device_Part::Configuration);
    return parts;
}

// The record names the bytes the run is to write (or compare), before the
// session is opened.
void Update_Run::Begin_Record(const std::vector<Device_Part>& parts)
{
    QByteArray firmware;
    QByteArray image;
    for (const Device_Part part : parts)
        (part == Device_Part::Firmware ? firmware : image) = Part_Bytes(In.Content, part);
    Record.Begin(In.Choice.Verify_Only ? QStringLiteral("verify") : QStringLiteral("update"), In.Target,
                 In.Firmware_File, firmware, image);
}

Target_Outcome Update_Run::End()
{
    Record.Finish(Out);
    Out.Journal_Error = Record.Error();
    return Out;
}

Target_Outcome Update_Run::Run()
{
    std::vector<Device_Part> parts = Plan();
    Begin_Record(parts);
    if (!Open()) {
        if (!In.Choice.Verify_Only && !In.Choice.If_Different)
            Out.Detail = QStringLiteral("nothing written");
        return End();
    }
    if ((In.Choice.Verify_Only || In.Choice.If_Different) && !Look_First(parts)) {
        Close();
        return End();
    }
    if (parts.empty()) {
        Out.Detail = QStringLiteral("unchanged");
        Close();
        if (Out.Exit == Exit_OK)
            Report(QStringLiteral("done"), QStringLiteral("unchanged"), 100, false);
        return End();
    }
    for (const Device_Part part : parts)
        Report(Stage_Of(part), QStringLiteral("waiting"));
    QStringList written;
    QString failed_stage;
    for (const Device_Part part : parts) {
        if (!Write(part)) {
            failed_stage = Stage_Of(part);
            break;
        }
        written << Stage_Of(part);
    }
    Out.Detail = Write_Detail(written, failed_stage, Write_Failure);
    Close();
    if (Out.Exit == Exit_OK)
        Report(QStringLiteral("done"), QStringLiteral("ok"), 100, Out.Changed);
    return End();
}

} // namespace

Target_Outcome Run_Update(Device_Session& session, const Update_Run_Input& input, const Status_Sink& sink)
{
    return Update_Run(session, input, sink).Run();
}
