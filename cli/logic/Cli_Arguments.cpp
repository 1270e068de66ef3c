#include "Cli_Arguments.h"

namespace {

const Option_Rule* Find_Long(const std::vector<Option_Rule>& rules, const QString& name)
{
    for (const Option_Rule& s : rules)
        if (s.Long == name)
            return &s;
    return nullptr;
}

const Option_Rule* Find_Short(const std::vector<Option_Rule>& rules, QChar name)
{
    for (const Option_Rule& s : rules)
        if (!s.Short.isNull() && s.Short == name)
            return &s;
    return nullptr;
}

} // namespace

Result<Parsed_Arguments> Parse_Arguments(const QStringList& args, const std::vector<Option_Rule>& rules)
{
    Parsed_Arguments parsed;
    bool options_done = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (options_done || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            parsed.Operands << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            options_done = true;
            continue;
        }
        const bool is_long = arg.startsWith(QLatin1String("--"));
        const int equals = arg.indexOf(QLatin1Char('='));
        const QString name = is_long ? arg.mid(2, equals < 0 ? -1 : equals - 2) : arg.mid(1, 1);
        const Option_Rule* rule = is_long ? Find_Long(rules, name) : Find_Short(rules, name[0]);
        if (!rule)
            return Fail(QStringLiteral("unknown option '%1'")
                            .arg(is_long ? QStringLiteral("--") + name : arg.left(2)));
        QString value;
        const bool inline_value = is_long ? equals >= 0 : arg.size() > 2;
        if (rule->Takes_Value) {
            if (inline_value)
                value = is_long ? arg.mid(equals + 1) : arg.mid(2);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return Fail(QStringLiteral("option '--%1' needs a value").arg(rule->Long));
        } else if (inline_value) {
            return Fail(QStringLiteral("option '--%1' takes no value").arg(rule->Long));
        }
        parsed.Values[rule->Long] << value;
    }
    return parsed;
}
