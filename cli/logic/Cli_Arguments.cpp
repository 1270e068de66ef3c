/*
 * Turns a subcommand's option rules into Qt options, has the command line read with them and
 * gathers the outcome under the long names. A fault becomes a message and ends the parse before
 * the parser is asked for values; otherwise the options given and the operands are returned
 * together.
 */
#include "Cli_Arguments.h"
#include "Read_Command_Line.h"

#include <QCommandLineParser>

namespace {

QCommandLineOption Option_Of(const Option_Rule& rule)
{
    QStringList names;
    if (!rule.Short.isNull())
        names << QString(rule.Short);
    names << rule.Long;
    // An empty value name is what makes Qt take the option as a flag.
    return QCommandLineOption(names, QString(), rule.Takes_Value ? QStringLiteral("value") : QString());
}

const Option_Rule* Rule_Named(const std::vector<Option_Rule>& rules, const QString& name)
{
    for (const Option_Rule& rule : rules)
        if (rule.Long == name || (!rule.Short.isNull() && QString(rule.Short) == name))
            return &rule;
    return nullptr;
}

QString Fault_Message(const Command_Line_Fault& fault, const std::vector<Option_Rule>& rules)
{
    using Kind = Command_Line_Fault::Kind;
    if (fault.What == Kind::Unknown_Option)
        return QStringLiteral("unknown option '%1'").arg(fault.Name);
    const Option_Rule* rule = Rule_Named(rules, fault.Name);
    // The long name is shown even when the short one was typed: with a rule port/p, a bare -p is
    // told as '--port'.
    const QString name = rule ? rule->Long : fault.Name;
    return fault.What == Kind::Missing_Value ? QStringLiteral("option '--%1' needs a value").arg(name)
                                             : QStringLiteral("option '--%1' takes no value").arg(name);
}

// A flag has no values in Qt's reading; here it holds one empty text each
// time it is given.
QStringList Values_Of(const QCommandLineParser& parser, const Option_Rule& rule,
                      const QCommandLineOption& option)
{
    if (rule.Takes_Value)
        return parser.values(option);
    QStringList values;
    // optionNames() lists an option once for each time it was given, under the spelling used, so
    // both spellings count.
    for (const QString& name : parser.optionNames())
        if (option.names().contains(name))
            values << QString();
    return values;
}

} // namespace

Result<Parsed_Arguments> Parse_Arguments(const QStringList& args, const std::vector<Option_Rule>& rules)
{
    QCommandLineParser parser;
    std::vector<QCommandLineOption> options;
    // options[i] belongs to rules[i]; the last loop pairs them by index, so no rule may be skipped
    // here.
    for (const Option_Rule& rule : rules) {
        options.push_back(Option_Of(rule));
        parser.addOption(options.back());
    }
    if (const std::optional<Command_Line_Fault> fault = Read_Command_Line(parser, args))
        return Fail(Fault_Message(*fault, rules));
    Parsed_Arguments parsed;
    parsed.Operands = parser.positionalArguments();
    for (size_t i = 0; i < rules.size(); ++i)
        if (parser.isSet(options[i]))
            parsed.Values[rules[i].Long] = Values_Of(parser, rules[i], options[i]);
    return parsed;
}
