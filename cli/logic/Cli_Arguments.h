#pragma once
// A subcommand's options, read by QCommandLineParser: long options with
// "--name VALUE" or "--name=VALUE", short ones with "-x VALUE" or "-xVALUE",
// "--" ends the options, and operands may stand between options. A refusal
// names the first faulty word from the left.
#include "Result.h"
#include <QHash>
#include <QStringList>
#include <vector>

struct Option_Rule
{
    QString Long; // without "--"
    QChar Short;  // '\0': none
    bool Takes_Value = false;
};

struct Parsed_Arguments
{
    QHash<QString, QStringList> Values; // by long name, in command-line order ("" for a flag)
    QStringList Operands;

    bool Has(const QString& name) const { return Values.contains(name); }
    QString Last(const QString& name) const
    {
        return Values.value(name).value(Values.value(name).size() - 1);
    }
    QStringList All(const QString& name) const { return Values.value(name); }
};

Result<Parsed_Arguments> Parse_Arguments(const QStringList& args, const std::vector<Option_Rule>& rules);
