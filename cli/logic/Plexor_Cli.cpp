/*
 * The words are split once into plexor's own options and the command with its words, and the
 * result decides between help, version, a usage error and a command. Help and version are answered
 * here without running a command. A known command gets its words unread, apart from a search for a
 * help option, and its return value becomes the exit status.
 */
#include "Plexor_Cli.h"
#include "Cli_Commands.h"
#include "Config_Commands.h"
#include "Exit_Codes.h"
#include "Help_Texts.h"
#include "History_Command.h"
#include "Read_Command_Line.h"
#include "Scan_Command.h"
#include <QCommandLineParser>

#ifndef PLEXOR_VERSION
// The build must define this as a quoted string, since it is wrapped in QLatin1String.
#define PLEXOR_VERSION "unknown"
#endif

namespace {

// plexor's own options stand before the command; every word from the
// command on is the command's, read by its own parser.
struct Global_Part
{
    enum class Ask
    {
        Command,
        Help,
        Version,
        Not_A_Command // the first word is an option plexor does not know
    };
    Ask What = Ask::Command;
    QString Word; // the command, the help topic or the faulty word
    QStringList Rest;
};

Global_Part Read_Global_Part(const QStringList& args)
{
    QCommandLineParser parser;
    // Parsing of options stops at the first word that is not one, so in "read --help" the option
    // stays among the positional words and reaches the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    parser.addOptions({help, version});
    const std::optional<Command_Line_Fault> fault = Read_Command_Line(parser, args);
    const QStringList words = parser.positionalArguments();
    // The answer is compared by address, so the two options must be the same objects that were
    // passed in.
    const QCommandLineOption* asked = First_Given(parser, {&help, &version});
    if (asked == &help)
        return {Global_Part::Ask::Help, words.value(0), {}};
    if (asked == &version)
        return {Global_Part::Ask::Version, {}, {}};
    // A fault counts only when neither help nor version was asked for.
    if (fault)
        return {Global_Part::Ask::Not_A_Command, args.value(fault->Index), {}};
    // "help read" carries its topic in the second word, whereas "--help read" has it in the first,
    // as the option itself is not a positional word. A missing word gives an empty string, which
    // leads to the main help.
    if (words.value(0) == QLatin1String("help"))
        return {Global_Part::Ask::Help, words.value(1), {}};
    return {Global_Part::Ask::Command, words.value(0), words.mid(1)};
}

} // namespace

int Run_Plexor(const QStringList& args, const Cli_Context& context)
{
    const Global_Part global = Read_Global_Part(args);
    switch (global.What) {
    case Global_Part::Ask::Help: {
        const QString topic = Command_Help(global.Word);
        // A topic without a help text of its own gets the main help, and the exit status is still
        // Exit_OK.
        context.Out(topic.isEmpty() ? Main_Help() : topic);
        return Exit_OK;
    }
    case Global_Part::Ask::Version:
        context.Out(QStringLiteral("plexor %1\n").arg(QLatin1String(PLEXOR_VERSION)));
        return Exit_OK;
    case Global_Part::Ask::Not_A_Command:
        return Usage_Error(context, {}, QStringLiteral("unknown command '%1'").arg(global.Word));
    case Global_Part::Ask::Command:
        break;
    }
    const QString& command = global.Word;
    const QStringList& rest = global.Rest;
    if (command.isEmpty())
        return Usage_Error(context, {}, QStringLiteral("missing command"));
    // A help option anywhere after a known command asks for its usage.
    if (rest.contains(QLatin1String("-h")) || rest.contains(QLatin1String("--help"))) {
        const QString help = Command_Help(command);
        // A command without a help text falls through to the comparisons below, so an unknown one
        // ends as a usage error even with --help.
        if (!help.isEmpty()) {
            context.Out(help);
            return Exit_OK;
        }
    }
    if (command == QLatin1String("image"))
        return Run_Image(rest, context);
    if (command == QLatin1String("decode"))
        return Run_Decode(rest, context);
    if (command == QLatin1String("read"))
        return Run_Read(rest, context);
    // update and verify share one implementation; the last argument is what tells them apart.
    if (command == QLatin1String("update"))
        return Run_Update(rest, context, false);
    if (command == QLatin1String("verify"))
        return Run_Update(rest, context, true);
    if (command == QLatin1String("diff"))
        return Run_Diff(rest, context);
    if (command == QLatin1String("config"))
        return Run_Config(rest, context);
    if (command == QLatin1String("scan"))
        return Run_Scan(rest, context);
    if (command == QLatin1String("history"))
        return Run_History(rest, context);
    return Usage_Error(context, {}, QStringLiteral("unknown command '%1'").arg(command));
}
