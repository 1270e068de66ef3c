#include "Read_Command_Line.h"

namespace {

using Kind = Command_Line_Fault::Kind;

// QCommandLineParser takes the program's name as the first word.
bool Parses(QCommandLineParser& parser, const QStringList& args, int max_operands)
{
    return parser.parse(QStringList{QStringLiteral("program")} + args)
           && (max_operands < 0 || parser.positionalArguments().size() <= max_operands);
}

// What is wrong with the last word of a line that parsed up to that word.
// A value always comes inline ("--json=yes", "-j=1"), so a failing word with
// "=" has a value it should not have; one without has its value missing.
Command_Line_Fault Fault_Of_Last_Word(const QCommandLineParser& parser, const QStringList& line)
{
    const int index = int(line.size()) - 1;
    const QString& word = line.constLast();
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString dashes =
            word.startsWith(QLatin1String("--")) ? QStringLiteral("--") : QStringLiteral("-");
        return {Kind::Unknown_Option, index, dashes + parser.unknownOptionNames().constFirst()};
    }
    if (!parser.errorText().isEmpty())
        return {word.contains(QLatin1Char('=')) ? Kind::Unexpected_Value : Kind::Missing_Value, index,
                parser.optionNames().constLast()};
    return {Kind::Extra_Operand, index, word};
}

} // namespace

std::optional<Command_Line_Fault> Read_Command_Line(QCommandLineParser& parser, const QStringList& args,
                                                    int max_operands)
{
    if (Parses(parser, args, max_operands))
        return std::nullopt;
    // The shortest failing start of the line ends in the first faulty word;
    // a start that only lacks the value the next word gives is no fault.
    for (int length = 1; length <= args.size(); ++length) {
        const QStringList line = args.mid(0, length);
        if (Parses(parser, line, max_operands))
            continue;
        const Command_Line_Fault fault = Fault_Of_Last_Word(parser, line);
        if (fault.What == Kind::Missing_Value && length < args.size())
            continue;
        Parses(parser, args.mid(0, fault.Index), max_operands);
        return fault;
    }
    return std::nullopt; // not reached: the whole line failed
}

const QCommandLineOption* First_Given(const QCommandLineParser& parser,
                                      std::initializer_list<const QCommandLineOption*> options)
{
    for (const QString& name : parser.optionNames())
        for (const QCommandLineOption* option : options)
            if (option->names().contains(name))
                return option;
    return nullptr;
}
