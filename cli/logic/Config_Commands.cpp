#include "Config_Commands.h"
#include "Cli_Arguments.h"
#include "Config_Assignment.h"
#include "Config_Json.h"
#include "Config_Show.h"
#include "Config_Texts.h"
#include "Configuration_Folders.h"
#include "Exit_Codes.h"
#include "Par_Gen_File.h"
#include "Par_Gen_Save.h"
#include "Project_Files.h"
#include "Read_Bounded.h"
#include "Safe_Text.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int Exit_Not_Written = 1;
const QString Command = QStringLiteral("config");

struct Config_Call
{
    Parsed_Arguments Arguments;
    QStringList Texts;
};

// The subcommand's options and the text table it speaks with; a usage
// error has been told when this gives nothing.
std::optional<Config_Call> Read_Call(const QStringList& args, const Cli_Context& context, bool json_option,
                                     int& exit_status)
{
    std::vector<Option_Rule> rules = {{QStringLiteral("language"), QLatin1Char('L'), true}};
    if (json_option)
        rules.push_back({QStringLiteral("json"), QChar(), false});
    const Result<Parsed_Arguments> parsed = Parse_Arguments(args, rules);
    if (!parsed) {
        exit_status = Usage_Error(context, Command, parsed.Error_Message());
        return std::nullopt;
    }
    const Result<QStringList> texts =
        Load_Config_Texts(context.Data_Dir, parsed.Value().Last(QStringLiteral("language")));
    if (!texts) {
        exit_status = Usage_Error(context, Command, texts.Error_Message());
        return std::nullopt;
    }
    return Config_Call{parsed.Value(), texts.Value()};
}

QString Par_Gen_Path(const QString& project_dir)
{
    return QDir::cleanPath(project_dir) + QLatin1Char('/') + Par_Gen_File_Name;
}

// PROJECT_DIR as a folder: as given, else by its name in the data folder's
// PROJECTS (where `config new` makes it), as the other commands take it.
Project_Place Project_Dir_Of(const QString& name, const Cli_Context& context)
{
    return Find_Project_Here(name, context.Data_Dir);
}

// The values of a configuration folder: its ParGen.xml, or those of a new
// configuration when it has none yet.
Result<Par_Gen_Values> Read_Project(const QString& name, const Project_Place& place)
{
    if (!place.Found)
        return Fail(Project_Not_Found(name, place));
    return Read_Par_Gen_File(Par_Gen_Path(place.Path));
}

// A new configuration folder name in parent, made as the configurator's
// new configuration dialog makes it (its name checked, with bin/). Gives
// Configuration_Created or the Texts index of the refusal.
int Create_Project(const QString& parent, const QString& name)
{
    QDir().mkpath(parent); // PROJECTS: the configurator makes it at its start
    return Create_Configuration_Folder(parent, name);
}

int Bad_Input(const Cli_Context& context, const QString& message)
{
    Tell_Error(context, message);
    return Status_After_Stop(context, Exit_Bad_Command_Line);
}

// Changes the folder's ParGen.xml under its lock, as the dialog's OK saves
// it; tells a refusal and gives the exit status: 2 for values that may not
// be saved or a file that cannot be read, 1 when another writer held the
// configuration too long or the file could not be written.
int Change(const QString& project_dir, const Par_Gen_Change& change, const QStringList& texts,
           const Cli_Context& context)
{
    if (!QFileInfo(project_dir).isDir())
        return Bad_Input(context, QStringLiteral("%1: no such folder").arg(project_dir));
    const std::optional<Par_Gen_Save_Refusal> refused =
        Change_Par_Gen(project_dir, change, context.Lock_Wait_Ms, context.Stop);
    if (!refused)
        return Exit_OK;
    Tell_Error(context, Refusal_Text(*refused, texts));
    const bool not_written = (refused->Step == Par_Gen_Save_Step::Checks && !refused->Value && !refused->Rule)
                             || refused->Step == Par_Gen_Save_Step::Lock;
    return Status_After_Stop(context, not_written ? Exit_Not_Written : Exit_Bad_Command_Line);
}

int Show(const QStringList& args, const Cli_Context& context, bool export_format)
{
    int status = Exit_OK;
    const std::optional<Config_Call> call = Read_Call(args, context, !export_format, status);
    if (!call)
        return status;
    const QStringList& operands = call->Arguments.Operands;
    if (operands.size() != 1)
        return Usage_Error(context, Command, QStringLiteral("expects one PROJECT_DIR"));
    const Result<Par_Gen_Values> values =
        Read_Project(operands.first(), Project_Dir_Of(operands.first(), context));
    if (!values)
        return Bad_Input(context, values.Error_Message());
    if (export_format) {
        // What import would refuse is not written out (a device list read
        // back from a device may hold an ID the dialog never lets in).
        if (const QString invalid = Invalid_Value_Text(values.Value(), call->Texts); !invalid.isEmpty())
            return Bad_Input(context,
                             invalid + QStringLiteral("; correct it with 'plexor config set' first"));
        context.Out(QString::fromUtf8(Export_Config_Json(values.Value()).Text() + '\n'));
    } else if (call->Arguments.Has(QStringLiteral("json"))) {
        context.Out(QString::fromUtf8(Config_Show_Json(values.Value(), call->Texts).Text() + '\n'));
    } else {
        context.Out(Config_Show_Lines(values.Value(), call->Texts).join(QLatin1Char('\n'))
                    + QLatin1Char('\n'));
    }
    return Exit_OK;
}

int Set(const QStringList& args, const Cli_Context& context)
{
    int status = Exit_OK;
    const std::optional<Config_Call> call = Read_Call(args, context, false, status);
    if (!call)
        return status;
    const QStringList& operands = call->Arguments.Operands;
    if (operands.size() < 2)
        return Usage_Error(context, Command,
                           QStringLiteral("expects PROJECT_DIR and at least one NAME=VALUE"));
    const Project_Place place = Project_Dir_Of(operands.first(), context);
    if (!place.Found)
        return Bad_Input(context, Project_Not_Found(operands.first(), place));
    const QStringList assignments = operands.mid(1);
    const QStringList& texts = call->Texts;
    return Change(
        place.Path,
        [&](Par_Gen_Values& values) { return Apply_Config_Assignments(values, assignments, texts); }, texts,
        context);
}

int Import(const QStringList& args, const Cli_Context& context)
{
    int status = Exit_OK;
    const std::optional<Config_Call> call = Read_Call(args, context, false, status);
    if (!call)
        return status;
    const QStringList& operands = call->Arguments.Operands;
    if (operands.size() != 2)
        return Usage_Error(context, Command, QStringLiteral("expects FILE.json and PROJECT_DIR"));
    const Result<QByteArray> bytes =
        Read_File_Bounded(operands[0], Read_Bounds{Config_Document_Limit,
                                                   QStringLiteral("a configuration document"), context.Stop});
    if (!bytes)
        return Bad_Input(context, bytes.Error_Message());
    const Result<Par_Gen_Values> imported = Import_Config_Json(bytes.Value(), call->Texts);
    if (!imported)
        return Bad_Input(context, QStringLiteral("%1: %2").arg(operands[0], imported.Error_Message()));
    const Project_Place place = Project_Dir_Of(operands[1], context);
    if (!place.Found) {
        // A configuration that does not exist yet is made as `config new` makes it.
        const QString name = QFileInfo(place.Path).fileName();
        if (const QString problem = Configuration_Name_Problem(name); !problem.isEmpty())
            return Bad_Input(context,
                             QStringLiteral("'%1': %2 (%3)")
                                 .arg(Safe_Text(name), call->Texts.value(Text_Name_Not_Valid), problem));
        if (const int created = Create_Project(QFileInfo(place.Path).absolutePath(), name);
            created != Configuration_Created)
            return Bad_Input(context,
                             QStringLiteral("'%1': %2").arg(Safe_Text(name), call->Texts.value(created)));
    }
    const Par_Gen_Values& values = imported.Value();
    return Change(
        place.Path,
        [&values](Par_Gen_Values& held) {
            held = values;
            return Result<>();
        },
        call->Texts, context);
}

int New(const QStringList& args, const Cli_Context& context)
{
    int status = Exit_OK;
    const std::optional<Config_Call> call = Read_Call(args, context, false, status);
    if (!call)
        return status;
    const QStringList& operands = call->Arguments.Operands;
    if (operands.size() != 1)
        return Usage_Error(context, Command, QStringLiteral("expects one NAME"));
    const QString& name = operands.first();
    if (const QString problem = Configuration_Name_Problem(name); !problem.isEmpty() && !name.isEmpty())
        return Bad_Input(context, QStringLiteral("'%1': %2 (%3)")
                                      .arg(Safe_Text(name), call->Texts.value(Text_Name_Not_Valid), problem));
    const QString projects = Projects_Folder(context.Data_Dir);
    const int created = Create_Project(projects, name);
    if (created != Configuration_Created)
        return Bad_Input(context,
                         QStringLiteral("'%1': %2").arg(Safe_Text(name), call->Texts.value(created)));
    context.Out(projects + QLatin1Char('/') + name + QLatin1Char('\n'));
    return Exit_OK;
}

} // namespace

int Run_Config(const QStringList& args, const Cli_Context& context)
{
    // Options may stand before the subcommand too (`config -L Italiano set ...`):
    // they are read as if they followed it.
    static const QStringList Subcommands = {QStringLiteral("show"), QStringLiteral("export"),
                                            QStringLiteral("set"), QStringLiteral("import"),
                                            QStringLiteral("new")};
    qsizetype at = 0;
    if (args.value(0).startsWith(QLatin1Char('-'))) {
        for (qsizetype i = 0; i < args.size(); ++i)
            if (Subcommands.contains(args[i])) {
                at = i;
                break;
            }
    }
    const QString what = args.value(at);
    const QStringList rest = args.mid(0, at) + args.mid(at + 1);
    if (what == QLatin1String("show"))
        return Show(rest, context, false);
    if (what == QLatin1String("export"))
        return Show(rest, context, true);
    if (what == QLatin1String("set"))
        return Set(rest, context);
    if (what == QLatin1String("import"))
        return Import(rest, context);
    if (what == QLatin1String("new"))
        return New(rest, context);
    return Usage_Error(context, Command,
                       what.isEmpty() ? QStringLiteral("missing show, set, new, export or import")
                                      : QStringLiteral("unknown subcommand '%1'").arg(what));
}
