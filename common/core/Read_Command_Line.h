#pragma once
// Reading a command line with QCommandLineParser while naming its faults as
// a user reads the line: from the left. Qt collects every fault of a line at
// once and names unknown options before anything else; the programs name the
// first fault, and still answer a --help that stands before it.
#include <QCommandLineParser>
#include <QStringList>

#include <initializer_list>
#include <optional>

struct Command_Line_Fault
{
    enum class Kind
    {
        Unknown_Option,   // Name: the first unknown option of the word, with its dashes ("--pots", "-x")
        Missing_Value,    // the last word is an option that takes a value; Name: the option as Qt matched it
        Unexpected_Value, // "--json=yes" on an option without a value; Name: the option as Qt matched it
        Extra_Operand     // one operand more than the program takes; Name: that operand
    };
    Kind What = Kind::Unknown_Option;
    int Index = 0; // the word at fault, counted in args
    QString Name;
};

constexpr int Any_Number_Of_Operands = -1;

// Parses args (without the program name) with parser. Without a fault the
// parser holds the whole line; at a fault it holds the words before the
// faulty one, so that what was asked before the fault can still be read.
std::optional<Command_Line_Fault> Read_Command_Line(QCommandLineParser& parser, const QStringList& args,
                                                    int max_operands = Any_Number_Of_Operands);

// Which of options the parsed line gives first; nullptr for none of them.
const QCommandLineOption* First_Given(const QCommandLineParser& parser,
                                      std::initializer_list<const QCommandLineOption*> options);
