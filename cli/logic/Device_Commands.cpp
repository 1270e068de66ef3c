// plexor update, verify and read: the commands that talk to devices.
#include "Cli_Arguments.h"
#include "Cli_Commands.h"
#include "Configuration_Folder.h"
#include "Failure_Text.h"
#include "Program_Journal.h"
#include "Project_Files.h"
#include "Read_Device.h"
#include "Run_Preparation.h"
#include "Run_Record.h"
#include "Status_Output.h"
#include "Targets_File.h"
#include <QDir>

namespace {

// Run_Read returns this when the configuration folder cannot be made: OUT_DIR already holds one,
// the image does not decode, or the writing fails. A device that fails to answer ends with
// Exit_Status instead.
constexpr int Exit_Failed = 1;

// The last field says whether the option takes a value. Update_Options and Run_Read both start
// from a copy of this list, so a change here reaches update, verify and read alike.
const std::vector<Option_Rule> Target_Options = {
    {QStringLiteral("port"), QLatin1Char('p'), true},
    {QStringLiteral("ip"), QLatin1Char('i'), true},
};

// The two options that only make sense when something is written are left out for verify.
// Choice_Of asks for them under both commands, so verify ends up with Read_Back true and
// If_Different false.
std::vector<Option_Rule> Update_Options(bool verify_only)
{
    std::vector<Option_Rule> rules = Target_Options;
    rules.push_back({QStringLiteral("targets"), QLatin1Char('t'), true});
    rules.push_back({QStringLiteral("firmware"), QLatin1Char('f'), true});
    rules.push_back({QStringLiteral("operation"), QLatin1Char('o'), true});
    rules.push_back({QStringLiteral("json"), QChar(), false});
    rules.push_back({QStringLiteral("journal"), QChar(), true});
    if (!verify_only) {
        rules.push_back({QStringLiteral("no-read-back"), QChar(), false});
        rules.push_back({QStringLiteral("if-different"), QChar(), false});
    }
    return rules;
}

// The targets in command-line order: --port and --ip as given (all with
// PROJECT_DIR), then the targets file's.
Result<std::vector<Update_Target>> Targets_Of(const Parsed_Arguments& a, const Project_Place& project,
                                              const QString& data_dir)
{
    std::vector<Update_Target> targets;
    // Set only when a PROJECT_DIR was given and not found. It is not a failure here: the text
    // travels in each --port and --ip target, so that the preparation can report it together with
    // the other problems of the run.
    const QString missing =
        project.Found || a.Operands.isEmpty() ? QString() : Project_Not_Found(a.Operands.first(), project);
    // The ports come first and the addresses after them, each kind in its own order: `--ip X
    // --port Y` gives the list Y, X. The first word that makes no target ends the whole list with
    // its message.
    for (const QString& port : a.All(QStringLiteral("port"))) {
        Result<Update_Target> t = Serial_Target(port, project.Path);
        if (!t)
            return Fail(t.Error_Message());
        t.Value().Project_Missing = missing;
        targets.push_back(t.Value());
    }
    for (const QString& address : a.All(QStringLiteral("ip"))) {
        Result<Update_Target> t = Ethernet_Target(address, project.Path);
        if (!t)
            return Fail(t.Error_Message());
        t.Value().Project_Missing = missing;
        targets.push_back(t.Value());
    }
    // Targets from a file do not get the missing-project text, as it speaks of the PROJECT_DIR
    // operand, which belongs to --port and --ip alone.
    for (const QString& file : a.All(QStringLiteral("targets"))) {
        const Result<std::vector<Update_Target>> listed = Read_Targets_File(file, data_dir);
        if (!listed)
            return Fail(listed.Error_Message());
        targets.insert(targets.end(), listed.Value().begin(), listed.Value().end());
    }
    return targets;
}

// Turns the options into the choice shared by all targets of the run. Without --operation both
// parts are chosen, and an unknown word is refused rather than taken as the default.
Result<Update_Choice> Choice_Of(const Parsed_Arguments& a, bool verify_only)
{
    Update_Choice choice;
    const QString operation =
        a.Has(QStringLiteral("operation")) ? a.Last(QStringLiteral("operation")) : QStringLiteral("both");
    if (operation != QLatin1String("both") && operation != QLatin1String("firmware")
        && operation != QLatin1String("configuration"))
        return Fail(QStringLiteral("--operation takes both, firmware or configuration, not '%1'")
                        .arg(Shown_Name(operation)));
    // Each part is on unless the word names the other one: "firmware" gives Firmware true and
    // Configuration false, "both" leaves the two true. This holds only because the check above
    // lets no fourth word through; a new operation needs its own case here.
    choice.Firmware = operation != QLatin1String("configuration");
    choice.Configuration = operation != QLatin1String("firmware");
    choice.Read_Back = !a.Has(QStringLiteral("no-read-back"));
    choice.If_Different = a.Has(QStringLiteral("if-different"));
    choice.Verify_Only = verify_only;
    return choice;
}

// PROJECT_DIR as a folder: as given, else from the data folder's PROJECTS.
Result<Project_Place> Project_Operand(const Parsed_Arguments& a, const QString& data_dir)
{
    // No operand is no failure at this point: Read_Run_Arguments has already made sure that
    // neither --port nor --ip needs one.
    if (a.Operands.isEmpty())
        return Project_Place{};
    const QString& name = a.Operands.first();
    // The name is checked before it is looked up, so a name with a problem never becomes a path.
    if (const QString problem = Name_Problem(name); !problem.isEmpty())
        return Fail(QStringLiteral("PROJECT_DIR %1: %2").arg(Shown_Name(name), problem));
    return Find_Project_Here(name, data_dir);
}

// The command-line part of a run: targets, project folder, choices.
Result<Preparation_Input> Read_Run_Arguments(const Parsed_Arguments& a, bool verify_only,
                                             const QString& data_dir)
{
    // PROJECT_DIR goes with --port and --ip and is refused without them. A run with neither takes
    // its devices from --targets alone. An empty target list is not refused here but passed on to
    // Prepare_Run_Checked.
    const bool listed = a.Has(QStringLiteral("port")) || a.Has(QStringLiteral("ip"));
    if (a.Operands.size() > 1)
        return Fail(QStringLiteral("only one PROJECT_DIR is taken"));
    if (listed && a.Operands.isEmpty())
        return Fail(QStringLiteral("missing PROJECT_DIR"));
    if (!listed && !a.Operands.isEmpty())
        return Fail(QStringLiteral("PROJECT_DIR without --port or --ip"));
    const Result<Project_Place> project = Project_Operand(a, data_dir);
    if (!project)
        return Fail(project.Error_Message());
    const Result<std::vector<Update_Target>> targets = Targets_Of(a, project.Value(), data_dir);
    if (!targets)
        return Fail(targets.Error_Message());
    const Result<Update_Choice> choice = Choice_Of(a, verify_only);
    if (!choice)
        return Fail(choice.Error_Message());
    Preparation_Input input;
    input.Targets = targets.Value();
    input.Choice = choice.Value();
    // Of several --firmware options the last one counts, unlike --port, --ip and --targets, which
    // add up.
    input.Firmware_Override = a.Last(QStringLiteral("firmware"));
    input.Master_Dir = Master_Folder(data_dir);
    return input;
}

QStringList Target_Names(const std::vector<Fleet_Target>& targets)
{
    QStringList names;
    for (const Fleet_Target& t : targets)
        names << t.Target.Text;
    return names;
}

} // namespace

namespace {

// A journal that failed is told once, whatever number of devices it
// failed for: the runs themselves went on.
void Tell_Journal_Error(const Cli_Context& context, const std::vector<Target_Outcome>& outcomes)
{
    for (const Target_Outcome& o : outcomes)
        if (!o.Journal_Error.isEmpty()) {
            // Only the first error found is told, and the exit code of the run stays as it is.
            Tell_Error(context, QStringLiteral("journal: ") + o.Journal_Error);
            return;
        }
}

// The words a run was given ask for JSON lines: no terminal, or --json.
bool Json_Asked(const QStringList& args, const Cli_Context& context)
{
    // Looks at the raw words and not at parsed ones, because the answer is also needed when the
    // parsing itself fails.
    return !context.Terminal || args.contains(QLatin1String("--json"));
}

// A run refused before any device was touched still ends with its JSON
// summary line, so that a script reading the last line learns why: each
// target that was known fails with the problem that names it (or all of
// them).
// The summary of a run refused before any device was touched: each device
// with its own problems; those all devices share are said once, in the
// run's problems.
void Tell_Refused_Run(const Cli_Context& context, const std::vector<Update_Target>& targets,
                      const Preparation_Problems& problems)
{
    std::vector<Target_Outcome> outcomes;
    outcomes.reserve(targets.size());
    // The index pairs a target with its problems, so both must keep the same order.
    for (size_t i = 0; i < targets.size(); ++i) {
        Target_Outcome o;
        o.Target = targets[i].Text;
        o.Project_Dir = targets[i].Project_Dir;
        o.Exit = Exit_Bad_Command_Line;
        o.Detail = QStringLiteral("nothing written");
        // The problem lists may be shorter than the target list, hence the two bounds checks. With
        // own problems {"x"} for the first of two targets and nothing for the second, the first
        // shows "x" and the second "refused with the run"; a shared count above 0 would point the
        // second to the run's problems instead.
        const QStringList own = i < problems.Of_Target.size() ? problems.Of_Target[i] : QStringList();
        const bool shared = i < problems.Shared_Of_Target.size() && problems.Shared_Of_Target[i] > 0;
        o.Error = own.isEmpty() ? (shared ? QStringLiteral("see the run's problems")
                                          : QStringLiteral("refused with the run"))
                                : own.join(QLatin1Char('\n'));
        outcomes.push_back(o);
    }
    // Without targets the summary has no devices, and the reason stands only in the run's
    // problems. That is the case for a command line that could not be understood.
    context.Out(Summary_Json(outcomes, Exit_Bad_Command_Line, problems.Text()) + QLatin1Char('\n'));
}

// A read is a device run of its own in the journal: started before the
// first request, ended with the read's cause.
Device_Outcome Recorded_Read(const Update_Target& target, const Cli_Context& context,
                             const QString& journal_option, Device_Content& held,
                             const Progress_Sink& progress)
{
    // Declared before the record, which keeps working with the raw pointer: locals are destroyed
    // in reverse order, so the journal outlives it.
    const std::unique_ptr<Run_Journal> journal = Open_Program_Journal(context.Data_Dir, journal_option);
    Run_Entry entry = Program_Entry(QStringLiteral("plexor"), QStringLiteral(PLEXOR_VERSION));
    Name_Target(entry, target.Text, target.Kind == Target_Kind::Serial ? target.Port_Path : QString());
    // The last part of the path names the configuration: a folder ending in PROJECTS/Line3 is
    // entered as Line3.
    entry.Configuration = QFileInfo(target.Project_Dir).fileName();
    Run_Record record(journal.get(), entry);
    record.Begin(QStringLiteral("read"), target.Text, {}, {}, {});
    const Device_Outcome read = Read_Device(target, context, 0, held, progress);
    // The cause is passed on for success and failure alike, while just one of Error and Detail is
    // filled: the failure's text, or what was done.
    Target_Outcome outcome;
    outcome.Cause = read.Cause;
    outcome.Error = read ? QString() : Outcome_Text(read);
    outcome.Detail = read ? QStringLiteral("read the configuration") : QString();
    record.Finish(outcome);
    // A journal error is told but does not change the result: the caller gets the device's own
    // outcome.
    if (!record.Error().isEmpty())
        Tell_Error(context, QStringLiteral("journal: ") + record.Error());
    return read;
}

} // namespace

// Runs both commands through the same steps: parse, collect targets and choices, prepare the whole
// run, then hand it to Run_Fleet. A refusal in the first three returns before any device is
// touched, and what verify does differently lies in its options and in Choice.Verify_Only.
int Run_Update(const QStringList& args, const Cli_Context& context, bool verify_only)
{
    const QString command = verify_only ? QStringLiteral("verify") : QStringLiteral("update");
    const bool json = Json_Asked(args, context);
    // For failures before the targets are known: the JSON summary carries the message with no
    // devices, and the usage error gives the exit code. Later problems take the path after
    // Prepare_Run_Checked, which can name the targets.
    const auto refuse = [&](const QString& message) {
        if (json)
            Tell_Refused_Run(context, {}, Preparation_Problems{{message}, {}, {}, 0});
        return Usage_Error(context, command, message);
    };
    const Result<Parsed_Arguments> parsed = Parse_Arguments(args, Update_Options(verify_only));
    if (!parsed)
        return refuse(parsed.Error_Message());
    const Result<Preparation_Input> input = Read_Run_Arguments(parsed.Value(), verify_only, context.Data_Dir);
    if (!input)
        return refuse(input.Error_Message());
    // One problem refuses the run for all targets, so a fleet is not left half updated because of
    // a fault that could be seen beforehand.
    const Preparation prepared = Prepare_Run_Checked(input.Value());
    if (!prepared.Problems.Empty()) {
        Tell_Error(context, prepared.Problems.Text());
        Tell_Error(context, QStringLiteral("nothing was written into any device"));
        if (json)
            Tell_Refused_Run(context, input.Value().Targets, prepared.Problems);
        return Exit_Bad_Command_Line;
    }
    Status_Output output(!json, Target_Names(prepared.Targets), context.Out);
    // Opened only after the preparation has passed, so a refused run does not get this far. The
    // fleet input holds a plain pointer to it, so it has to live until Run_Fleet returns.
    const std::unique_ptr<Run_Journal> journal =
        Open_Program_Journal(context.Data_Dir, parsed.Value().Last(QStringLiteral("journal")));
    // Tells the size of each part for every device before the first status. The configuration is
    // the sum of its three pieces: a bank table of 100 bytes, a record of 200 and ID tables of 50
    // count as 350.
    for (const Fleet_Target& t : prepared.Targets) {
        const Device_Content& c = t.Content;
        output.Plan(t.Target.Text,
                    {c.Firmware.size(), c.Bank_Table.size() + c.Record_Image.size() + c.ID_Tables.size(),
                     input.Value().Choice});
    }
    Fleet_Input fleet;
    fleet.Targets = prepared.Targets;
    fleet.Choice = input.Value().Choice;
    fleet.Make_Session = context.Make_Session;
    fleet.Stop = context.Stop;
    fleet.Journal = journal.get();
    fleet.Entry = Program_Entry(QStringLiteral("plexor"), QStringLiteral(PLEXOR_VERSION));
    // The status callback refers to the local output, which was created first and is still alive
    // when Run_Fleet returns.
    const std::vector<Target_Outcome> outcomes =
        Run_Fleet(fleet, [&output](const Target_Status& status) { output.Show(status); });
    // Worked out once and used for both the summary and the return value, so the two cannot
    // disagree.
    const int exit_code = Fleet_Exit_Code(outcomes);
    output.Finish(outcomes, exit_code);
    // The summary for a person already names every failed device with its
    // error; standard error repeats them only beside the JSON lines, which a
    // person does not read. A journal that could not record is said once.
    for (const Target_Outcome& o : outcomes) {
        if (o.Exit != Exit_OK && json)
            Tell_Error(context, QStringLiteral("%1: %2").arg(o.Target, o.Error));
    }
    Tell_Journal_Error(context, outcomes);
    return exit_code;
}

// Checks the command line and the folder first, then reads, decodes and writes in that order. A
// failed read or an image that does not decode therefore leaves OUT_DIR without a new
// configuration.
int Run_Read(const QStringList& args, const Cli_Context& context)
{
    const QString command = QStringLiteral("read");
    std::vector<Option_Rule> rules = Target_Options;
    rules.push_back({QStringLiteral("journal"), QChar(), true});
    rules.push_back({QStringLiteral("quiet"), QLatin1Char('q'), false});
    const Result<Parsed_Arguments> parsed = Parse_Arguments(args, rules);
    if (!parsed)
        return Usage_Error(context, command, parsed.Error_Message());
    const Parsed_Arguments& a = parsed.Value();
    // The two counts are added, so no device, two ports, or a port beside an address are all
    // refused. After this exactly one of the options is present, and the choice of target below
    // needs no further check.
    if (a.All(QStringLiteral("port")).size() + a.All(QStringLiteral("ip")).size() != 1)
        return Usage_Error(context, command, QStringLiteral("give one device: --port PORT or --ip ADDRESS"));
    if (a.Operands.size() != 1)
        return Usage_Error(context, command,
                           a.Operands.isEmpty() ? QStringLiteral("missing OUT_DIR")
                                                : QStringLiteral("only one OUT_DIR is taken"));
    // A bare name is a new configuration in PROJECTS, as `config new` makes it.
    const QString out = Find_Project_Here(a.Operands.first(), context.Data_Dir).Path;
    // The output folder takes the place of the target's project folder, which is where
    // Recorded_Read gets the configuration's name for the journal.
    const Result<Update_Target> target = a.Has(QStringLiteral("port"))
                                             ? Serial_Target(a.Last(QStringLiteral("port")), out)
                                             : Ethernet_Target(a.Last(QStringLiteral("ip")), out);
    if (!target)
        return Usage_Error(context, command, target.Error_Message());
    // Write_Configuration_Folder refuses such a folder too, but only after the device has been
    // read. Asking here spares the user a read whose result could not be kept. An existing folder
    // without ParGen.xml passes.
    if (QFileInfo::exists(out + QLatin1Char('/') + Par_Gen_File_Name)) {
        Tell_Error(context, QStringLiteral("%1 already holds a configuration (%2); choose a new folder")
                                .arg(out, Par_Gen_File_Name));
        return Exit_Failed;
    }
    Device_Content held;
    // Progress is shown only on a terminal and goes to the error stream, which keeps standard
    // output for the final message.
    Progress_Line progress(context.Terminal && !a.Has(QStringLiteral("quiet")), target.Value().Text,
                           context.Err);
    const Device_Outcome read = Recorded_Read(target.Value(), context, a.Last(QStringLiteral("journal")),
                                              held, [&progress](int percent) { progress.Show(percent); });
    // Cleared on success and failure alike, before the next message is told.
    progress.Clear();
    if (!read) {
        Tell_Error(context, QStringLiteral("%1: %2").arg(target.Value().Text, Outcome_Text(read)));
        return Exit_Status(read);
    }
    // A failed image is turned into a failed decoding with the device's name in front, so one
    // check below handles both.
    const Result<Image_Bytes> image = Configuration_Image(target.Value(), held);
    const Result<Decoded_Configuration> decoded =
        image ? Decode_Device_Image(image.Value())
              : Result<Decoded_Configuration>(
                  Fail(QStringLiteral("%1: %2").arg(target.Value().Text, image.Error_Message())));
    if (!decoded) {
        Tell_Error(context, decoded.Error_Message());
        return Exit_Failed;
    }
    // The notes come before the writing, so they are told even when the folder cannot be written.
    Tell_Error(context, Decode_Notes(decoded.Value()).join(QLatin1Char('\n')));
    if (const Result<> written = Write_Configuration_Folder(out, decoded.Value()); !written) {
        Tell_Error(context, written.Error_Message());
        return Exit_Failed;
    }
    context.Out(QStringLiteral("wrote the configuration folder %1 from %2\n").arg(out, target.Value().Text));
    return 0;
}
