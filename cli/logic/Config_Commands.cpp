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

// Saves as the dialog's OK does; tells a refusal and gives the exit status.
int Save(const QString& project_dir, const Par_Gen_Values& values, const QStringList& texts,
         const Cli_Context& context)
{
    const std::optional<Par_Gen_Save_Refusal> refused =
        Save_Checked_Par_Gen(Par_Gen_Path(project_dir), values);
    if (!refused)
        return Exit_OK;
    if (refused->Rule) {
        Tell_Error(context, texts.value(refused->Rule->Message_Index));
        return Exit_Bad_Command_Line;
    }
    Tell_Error(context, refused->Write_Error);
    return Exit_Not_Written;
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
    return Exit_Bad_Command_Line;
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
    if (export_format)
        context.Out(QString::fromUtf8(Export_Config_Json(values.Value()).Text() + '\n'));
    else if (call->Arguments.Has(QStringLiteral("json")))
        context.Out(QString::fromUtf8(Config_Show_Json(values.Value(), call->Texts).Text() + '\n'));
    else
        context.Out(Config_Show_Lines(values.Value(), call->Texts).join(QLatin1Char('\n'))
                    + QLatin1Char('\n'));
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
    const QString& project_dir = place.Path;
    Result<Par_Gen_Values> values = Read_Project(operands.first(), place);
    if (!values)
        return Bad_Input(context, values.Error_Message());
    if (const Result<> applied = Apply_Config_Assignments(values.Value(), operands.mid(1), call->Texts);
        !applied)
        return Bad_Input(context, applied.Error_Message());
    return Save(project_dir, values.Value(), call->Texts, context);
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
    QFile file(operands[0]);
    if (!file.open(QIODevice::ReadOnly))
        return Bad_Input(context, QStringLiteral("%1: %2").arg(operands[0], file.errorString()));
    const Result<Par_Gen_Values> values = Import_Config_Json(file.readAll(), call->Texts);
    if (!values)
        return Bad_Input(context, QStringLiteral("%1: %2").arg(operands[0], values.Error_Message()));
    const Project_Place place = Project_Dir_Of(operands[1], context);
    if (!place.Found) {
        if (const int created =
                Create_Project(QFileInfo(place.Path).absolutePath(), QFileInfo(place.Path).fileName());
            created != Configuration_Created)
            return Bad_Input(context, call->Texts.value(created));
    }
    return Save(place.Path, values.Value(), call->Texts, context);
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
    const QString projects = Projects_Folder(context.Data_Dir);
    const int created = Create_Project(projects, operands.first());
    if (created != Configuration_Created)
        return Bad_Input(context, call->Texts.value(created));
    context.Out(projects + QLatin1Char('/') + operands.first() + QLatin1Char('\n'));
    return Exit_OK;
}

} // namespace

int Run_Config(const QStringList& args, const Cli_Context& context)
{
    const QString what = args.value(0);
    const QStringList rest = args.mid(1);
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
