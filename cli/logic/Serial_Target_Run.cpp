/*
 * Takes one serial device through a run and returns how it ended. Run may first read the chosen
 * parts back (Look_First) and narrow down what needs writing; Write then drives an Update_Sequence
 * over private copies of the files. While the sequence works, its signals pass through Follow to
 * the status sink, and Follow notes which sections began to be written. Conclude combines those
 * notes with the sequence's final codes. All these steps fill the same Out, which Run returns.
 */
#include "Serial_Target_Run.h"
#include "Serial_Session.h"
#include "Status_Codes.h"
#include "Stoppable_Worker.h"
#include "Target_Run_Base.h"
#include "Update_Sequence.h"
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Besides addressing the read, this number tells Look_First which of its two write flags a part
// belongs to.
constexpr uint8_t Firmware_Section = 0;
constexpr uint8_t Configuration_Section = 1;

// A code without a case of its own reads as "error", so a new stage code that is no failure needs
// a case here.
QString Stage_Word(int code)
{
    switch (code) {
    case Stage_Not_Used:
        return QStringLiteral("not-used");
    case Stage_Waiting:
        return QStringLiteral("waiting");
    case Stage_OK:
        return QStringLiteral("ok");
    case Stage_Writing:
        return QStringLiteral("writing");
    case Stage_Reading:
        return QStringLiteral("reading");
    case Stage_Error_After_Read:
        return QStringLiteral("differs");
    case Stage_File_Not_Found:
        return QStringLiteral("file-not-found");
    default:
        return QStringLiteral("error");
    }
}

// Every code but the two named ones reads as "waiting", an unknown one included.
QString Init_Word(int code)
{
    return code == Init_OK          ? QStringLiteral("ok")
           : code == Init_Not_Found ? QStringLiteral("not-found")
                                    : QStringLiteral("waiting");
}

struct Part
{
    // A bare pointer: the text must outlive the part, which holds for the string literals
    // Chosen_Parts passes.
    const char* Stage;
    uint8_t Section;
    QString File;
};

// Good for one run only: the Wrote_ flags are set but never cleared, so a second Run on the same
// object would inherit the first one's result.
class Serial_Run : private Target_Run_Base
{
public:
    Serial_Run(const Serial_Run_Input& input, const Status_Sink& sink)
        : Target_Run_Base(input.Target, sink), In(input)
    {}

    Target_Outcome Run();

private:
    std::vector<Part> Chosen_Parts() const;
    bool Look_First(bool& write_firmware, bool& write_configuration);
    void Fail_To_Open(const QString& why, bool permission);
    void Write(bool firmware, bool configuration);
    void Follow(int init, int firm, int proj);
    void Conclude(const Update_Sequence& sequence, const QStringList& details);

    Serial_Run_Input In;
    // The codes of the previous Status_Changed, so that Follow reports just what moved; -1 means
    // there was none yet.
    int Last_I = -1, Last_F = -1, Last_P = -1;
    // Highest percent reported since the last status change.
    int Last_Percent = 0;
    // Kept apart from the stage codes because a later ok or error code replaces Stage_Writing, and
    // with it the only sign that the section was touched.
    bool Wrote_Firmware = false, Wrote_Configuration = false;
    QString Current_Stage = QStringLiteral("connect");
    QString Current_Status = QStringLiteral("waiting");
};

// The order here is the order in which Look_First reads the parts and names those that differ.
std::vector<Part> Serial_Run::Chosen_Parts() const
{
    std::vector<Part> parts;
    if (In.Choice.Firmware)
        parts.push_back({"firmware", Firmware_Section, In.Firmware_File});
    if (In.Choice.Configuration)
        parts.push_back({"configuration", Configuration_Section, In.Bank_File});
    return parts;
}

void Serial_Run::Fail_To_Open(const QString& why, bool permission)
{
    Report(QStringLiteral("connect"), QStringLiteral("not-found"));
    Out.Exit = permission ? Exit_Port_Permission : Exit_Port_Not_Opened;
    Out.Error = why;
}

// Reads each chosen part back from the device and compares it with its
// file. Verify ends there; --if-different keeps the parts that differ.
bool Serial_Run::Look_First(bool& write_firmware, bool& write_configuration)
{
    // Local to this function on purpose: the session and its worker are gone on return, before
    // Write lets the sequence make a worker for the same port.
    Serial_Session session(std::make_unique<Stoppable_Worker>(In.Make_Worker(), In.Stop));
    if (const Result<> opened = session.Open(In.Target.Port_Path); !opened) {
        Fail_To_Open(opened.Error_Message(), session.Permission_Denied());
        return false;
    }
    Report(QStringLiteral("connect"), QStringLiteral("ok"));
    QStringList differing;
    for (const Part& part : Chosen_Parts()) {
        const QString stage = QLatin1String(part.Stage);
        const QByteArray file = File_Bytes(part.File);
        Report(stage, QStringLiteral("reading"));
        // Only as many bytes as the file holds are asked for, so a match says nothing about what
        // the section holds beyond them. A file of 1000 bytes is compared with the first 1000
        // bytes of the section, although 8 blocks (1024 bytes) are read.
        const Result<QByteArray> held =
            session.Read_Section(part.Section, int32_t(file.size()),
                                 [&](int percent) { Report(stage, QStringLiteral("reading"), percent); });
        if (!held) {
            Report(stage, QStringLiteral("error"));
            Out.Exit = Exit_Stage_Error;
            Out.Error = QStringLiteral("%1: %2").arg(stage, held.Error_Message());
            return false;
        }
        // Only chosen parts reach this loop. The flag of a part that was not chosen keeps the
        // false it got in Run, so looking first can take a part off the list but never add one.
        const bool same = held.Value() == file;
        Report(stage, same ? QStringLiteral("same") : QStringLiteral("differs"), 100);
        if (!same)
            differing << stage;
        (part.Section == Firmware_Section ? write_firmware : write_configuration) = !same;
    }
    // For a verify run this is false, with the outcome filled in. Otherwise it is true even if
    // nothing differs, and Run then finds both flags false.
    return Go_On_After_Look(differing, In.Choice.Verify_Only);
}

void Serial_Run::Follow(int init, int firm, int proj)
{
    // Each status change may begin a new job whose percent counts from 0; without the reset, a job
    // after one that reached 100 would show no progress.
    Last_Percent = 0;
    if (init != Last_I) {
        Current_Stage = QStringLiteral("connect"), Current_Status = Init_Word(init);
        Report(Current_Stage, Current_Status);
    }
    // The signal carries all three codes each time, so comparing with the last ones keeps an
    // unchanged stage from being reported again. If both parts change in one call, the
    // configuration is handled last and owns the progress that follows.
    if (firm != Last_F && firm != Stage_Not_Used) {
        // Or-ed in, so the flag survives the codes that come after Stage_Writing.
        Wrote_Firmware |= firm == Stage_Writing;
        Current_Stage = QStringLiteral("firmware"), Current_Status = Stage_Word(firm);
        Report(Current_Stage, Current_Status, firm == Stage_OK ? 100 : 0,
               firm == Stage_OK ? std::optional<bool>(true) : std::nullopt);
    }
    if (proj != Last_P && proj != Stage_Not_Used) {
        Wrote_Configuration |= proj == Stage_Writing;
        Current_Stage = QStringLiteral("configuration"), Current_Status = Stage_Word(proj);
        Report(Current_Stage, Current_Status, proj == Stage_OK ? 100 : 0,
               proj == Stage_OK ? std::optional<bool>(true) : std::nullopt);
    }
    Last_I = init, Last_F = firm, Last_P = proj;
}

// The serial updater's own reading of the codes gives the exit status and
// the port's problem; the stages that failed and a half-written section
// are added for the summary.
void Serial_Run::Conclude(const Update_Sequence& sequence, const QStringList& details)
{
    const int f = sequence.Firm_Code();
    const int p = sequence.Proj_Code();
    // Set before the early return and whatever the exit code: a device whose write failed midway
    // counts as changed too.
    Out.Changed = Wrote_Firmware || Wrote_Configuration;
    Out.Exit = sequence.Exit_Code();
    if (Out.Exit == Exit_OK)
        return;
    QStringList why;
    const Port_Problem& problem = sequence.Problem();
    if (problem.Kind != Port_Problem_Kind::None)
        why << problem.Reason
                   + (problem.Advice.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(problem.Advice));
    // Waiting is not a failure: the stage never began, for example because the port did not open.
    // A stage still at writing or reading when the sequence ended does count as bad.
    const bool firm_bad = f != Stage_Not_Used && f != Stage_OK && f != Stage_Waiting;
    const bool proj_bad = p != Stage_Not_Used && p != Stage_OK && p != Stage_Waiting;
    if (firm_bad)
        why << QStringLiteral("firmware: ") + Firm_Status(f).Text;
    if (proj_bad)
        why << QStringLiteral("configuration: ") + Proj_Status(p).Text;
    why << details;
    if (sequence.Was_Interrupted() || (In.Stop && In.Stop->load()))
        why << Interrupted_Message;
    // Needs both signs: a stage that failed before its write began left the section alone, and one
    // that ended OK is complete. So firmware that reached writing and then ended in an error sets
    // this, while an error with no writing before it does not.
    Out.Half_Written = (firm_bad && Wrote_Firmware) || (proj_bad && Wrote_Configuration);
    if (Out.Half_Written)
        why << QStringLiteral("the device may hold a half-written %1 section")
                   .arg(firm_bad && Wrote_Firmware ? QStringLiteral("firmware")
                                                   : QStringLiteral("configuration"));
    // The sequence's detail lines can repeat a reason already gathered above; the first one stays
    // in its place.
    why.removeDuplicates();
    Out.Error = why.join(QStringLiteral("; "));
}

void Serial_Run::Write(bool firmware, bool configuration)
{
    // The sequence puts its read-back files beside the files it writes:
    // private copies keep every device's files apart, also when many
    // devices take the same firmware, and go away with the folder.
    QTemporaryDir folder;
    // The folder is declared before the sequence and so removed after it, which keeps the copies
    // in place for as long as the sequence lives.
    const QString firmware_copy = folder.filePath(QFileInfo(In.Firmware_File).fileName());
    const QString bank_copy = folder.filePath(QStringLiteral("bank.bin"));
    // A part that is not to be written is not copied. Its path below then names no file, which is
    // why its PFirm or PProj flag must be off.
    if (!folder.isValid() || (firmware && !QFile::copy(In.Firmware_File, firmware_copy))
        || (configuration && !QFile::copy(In.Bank_File, bank_copy))) {
        Out.Exit = Exit_Stage_Error;
        Out.Error = QStringLiteral("cannot copy the files to write into a temporary folder");
        return;
    }
    Update_Command command;
    command.PCount = 7;
    command.Com_Port = In.Target.Port_Path;
    command.PFirm = firmware;
    // Reading back is asked for only together with writing the same part; a part that Look_First
    // dropped is not read again.
    command.PRFirm = firmware && In.Choice.Read_Back;
    command.PProj = configuration;
    command.PRProj = configuration && In.Choice.Read_Back;
    command.Firm_File = firmware_copy;
    command.Proj_File = bank_copy;

    // Filled by reference from Print_Detail, so it must outlive the sequence; Conclude adds the
    // lines to the error text.
    QStringList details;
    Sequence_Services services = Default_Sequence_Services();
    const auto make = In.Make_Worker;
    const std::atomic<bool>* stop = In.Stop;
    // Every worker the sequence asks for is wrapped, so a stop also reaches one made late in the
    // run. The flag behind the pointer must stay alive until the sequence is done.
    services.Make_Worker = [make, stop] { return std::make_unique<Stoppable_Worker>(make(), stop); };
    services.Print_Line = [](const QString&) {};
    services.Print_Detail = [&details](const QString& line) { details << line; };
    Update_Sequence sequence(command, services);
    // Connected before Auto_Update starts, or the first changes would reach neither the sink nor
    // the Wrote_ flags.
    QObject::connect(&sequence, &Update_Sequence::Status_Changed,
                     [this](int i, int f, int p) { Follow(i, f, p); });
    QObject::connect(&sequence, &Update_Sequence::Progress_Changed, [this](int percent) {
        // The bar starts again at 0 before the next job; only a job's own
        // progress is news.
        if ((Current_Status == QLatin1String("writing") || Current_Status == QLatin1String("reading"))
            && percent > Last_Percent)
            Report(Current_Stage, Current_Status, Last_Percent = percent);
    });
    sequence.Auto_Update();
    // Reads the sequence's final codes, so it has to come after Auto_Update and while the sequence
    // still exists.
    Conclude(sequence, details);
}

Target_Outcome Serial_Run::Run()
{
    bool write_firmware = In.Choice.Firmware;
    bool write_configuration = In.Choice.Configuration;
    // Without either option the device is not read first and the chosen parts are written as they
    // are.
    if (In.Choice.Verify_Only || In.Choice.If_Different) {
        if (!Look_First(write_firmware, write_configuration))
            return Out;
        // Reached only with If_Different, since a verify run has already returned above.
        if (!write_firmware && !write_configuration) {
            Out.Detail = QStringLiteral("unchanged");
            Report(QStringLiteral("done"), QStringLiteral("unchanged"), 100, false);
            return Out;
        }
    }
    Write(write_firmware, write_configuration);
    QStringList written;
    if (Wrote_Firmware)
        written << QStringLiteral("firmware");
    if (Wrote_Configuration)
        written << QStringLiteral("configuration");
    // Also set after a failure, so the summary can say "wrote firmware" for a run whose
    // configuration then failed.
    Out.Detail =
        written.isEmpty() ? QStringLiteral("nothing written") : QStringLiteral("wrote ") + written.join(", ");
    // A failed run gets no "done" status; its last report stays the stage it stopped in.
    if (Out.Exit == Exit_OK)
        Report(QStringLiteral("done"), QStringLiteral("ok"), 100, Out.Changed);
    return Out;
}

} // namespace

Target_Outcome Run_Serial_Target(const Serial_Run_Input& input, const Status_Sink& sink)
{
    Serial_Run run(input, sink);
    return run.Run();
}
