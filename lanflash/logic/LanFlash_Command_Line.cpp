/*
 * Turns the argument list into a LanFlash_Command, or into a one-line refusal, and prints the
 * answers that need no window. Parse_LanFlash_Command_Line registers the options and lets
 * Read_Command_Line find the first fault, which Fault_Text words. Help and version are then
 * answered ahead of the numbers, which Read_Number checks and stores from a table. The caller
 * passes a help or version command to Answer_Without_Window and a refusal to Refuse_Command_Line;
 * both return the exit status.
 */
#include "LanFlash_Command_Line.h"

#include "LanFlash_Exit.h"
#include "Read_Command_Line.h"
#include "Window_System_Options.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {

// Ties an option to its inclusive range and to the field it sets. Target points into the command
// being built, so an entry must not be used after that command is gone.
struct Number_Option
{
    QCommandLineOption Option;
    int Low;
    int High;
    int* Target;
};

// These numbers repeat the values of LanFlash_Exit by hand, so the two must be changed together.
const QString Exit_Status_Help =
    QStringLiteral("\n"
                   "Exit status:\n"
                   "  0  every operation of the job succeeded\n"
                   "  1  the job file could not be read, or an operation failed\n"
                   "  2  bad command line\n"
                   "  3  closed or terminated before the job had ended\n"
                   "On failure the last line on standard error is \"error: <what failed>\".\n");

Result<> Read_Number(const QCommandLineParser& parser, const Number_Option& n)
{
    // An option that was not given leaves its target at the default from the options structure.
    if (!parser.isSet(n.Option))
        return {};
    bool ok = false;
    const int value = parser.value(n.Option).toInt(&ok);
    // Both limits are accepted values. For "--attempts", 1 and 1000 pass, while 0, 1001, "abc" and
    // an empty value are refused and the target stays as it was.
    if (!ok || value < n.Low || value > n.High)
        return Fail(QStringLiteral("--%1: \"%2\" is not a whole number from %3 to %4")
                        .arg(n.Option.names().constLast(), parser.value(n.Option))
                        .arg(n.Low)
                        .arg(n.High));
    *n.Target = value;
    return {};
}

// The first fault of the line, in the words LanFlash has always used.
QString Fault_Text(const Command_Line_Fault& fault, const QStringList& args)
{
    QString name = fault.Name;
    // Strips however many dashes were typed: "--foo" and "-foo" are both reported as 'foo'.
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    switch (fault.What) {
    case Command_Line_Fault::Kind::Unknown_Option:
        return QStringLiteral("Unknown option '%1'.").arg(name);
    case Command_Line_Fault::Kind::Missing_Value:
        return QStringLiteral("Missing value after '%1'.").arg(args.value(fault.Index));
    case Command_Line_Fault::Kind::Unexpected_Value:
        // Cuts the argument at its first equals sign, so "--version=3" is reported as '--version'.
        return QStringLiteral("Unexpected value after '%1'.").arg(args.value(fault.Index).section('=', 0, 0));
    // A stray operand leaves the switch for the return below, which quotes it with any dashes it
    // has.
    case Command_Line_Fault::Kind::Extra_Operand:
        break;
    }
    return QStringLiteral("unexpected argument \"%1\"").arg(fault.Name);
}

} // namespace

Result<LanFlash_Command> Parse_LanFlash_Command_Line(const QStringList& args)
{
    QCommandLineParser parser;
    // Makes "-job path" mean the same as "--job path". In Qt's default mode it would be read as -j
    // with the value "ob".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Writes firmware and configuration files into a device over UDP, "
                       "as the job file LanFlash.xml in the data folder says."));
    const QCommandLineOption help = parser.addHelpOption();
    // -v as LanFlash always took it, -V and --version as every program of the package.
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("V"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version of the package."));
    parser.addOption(version);
    const QCommandLineOption job({QStringLiteral("j"), QStringLiteral("job")},
                                 QStringLiteral("Job file to carry out instead of LanFlash.xml."),
                                 QStringLiteral("path"));
    LanFlash_Command command;
    LanFlash_Options& o = command.Options;
    // The figures in brackets in the help texts repeat the defaults of Lan_Client_Timing and
    // LanFlash_Options, so a changed default needs its text changed too.
    const Number_Option numbers[] = {
        {{QStringLiteral("reply-timeout-ms"), QStringLiteral("Wait for a reply (300)."),
          QStringLiteral("ms")},
         1,
         600000,
         &o.Timing.Reply_Timeout_Ms},
        {{QStringLiteral("attempts"), QStringLiteral("Sends of one request in all (8)."),
          QStringLiteral("n")},
         1,
         1000,
         &o.Timing.Max_Sends},
        {{QStringLiteral("close-after-ms"), QStringLiteral("Time a success stays on screen (2000)."),
          QStringLiteral("ms")},
         0,
         86400000,
         &o.Close_After_Ms},
        {{QStringLiteral("close-after-failure-ms"),
          QStringLiteral("Time a failure stays on screen (default: until the window is closed)."),
          QStringLiteral("ms")},
         0,
         86400000,
         &o.Close_After_Failure_Ms},
    };
    parser.addOption(job);
    for (const Number_Option& n : numbers)
        parser.addOption(n.Option);
    Add_Window_System_Options(parser);

    // LanFlash takes no operands: the job file comes with --job.
    if (const std::optional<Command_Line_Fault> fault = Read_Command_Line(parser, args, 0))
        return Fail(Fault_Text(*fault, args));
    // The option returned by addHelpOption does not cover "help-all", so that one is asked for by
    // name. Help is answered before the numbers are checked: "--help --attempts 0" prints the
    // usage instead of a refusal.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        command.What = LanFlash_Command::Action::Help;
        // Qt names the running file in the first line; the usage names the program.
        const QString text = parser.helpText();
        command.Text = QStringLiteral("Usage: LanFlash [options]") + text.mid(text.indexOf(QLatin1Char('\n')))
                       + Exit_Status_Help;
        return command;
    }
    if (parser.isSet(version)) {
        command.What = LanFlash_Command::Action::Version;
        command.Text = QStringLiteral("LanFlash " PLEXOR_VERSION "\n");
        return command;
    }
    for (const Number_Option& n : numbers)
        if (Result<> read = Read_Number(parser, n); !read)
            return Fail(read.Error_Message());
    o.Job_Path = parser.value(job);
    // An empty Job_Path stands for the default file, so a path given as empty is refused here;
    // otherwise it would silently run the default job.
    if (parser.isSet(job) && o.Job_Path.isEmpty())
        return Fail(QStringLiteral("--job: the path is empty"));
    return command;
}

int Answer_Without_Window(const LanFlash_Command& command)
{
    // The usage and the version text both end in a newline already, so none is added.
    const QByteArray text = command.Text.toLocal8Bit();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return int(LanFlash_Exit::OK);
}

int Refuse_Command_Line(const QString& message)
{
    // An empty job path, for example, prints as "LanFlash: --job: the path is empty (see --help)".
    const QByteArray line =
        (QStringLiteral("LanFlash: ") + message + QStringLiteral(" (see --help)\n")).toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    return int(LanFlash_Exit::Bad_Command_Line);
}
