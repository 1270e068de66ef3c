/*
 * Finds what may stand at the cursor by matching patterns against the usage texts, so their layout
 * matters here: indents, blanks and capitals decide what counts as a command, an option or a
 * value. The words before the cursor are walked from the left to tell option values from operands,
 * and the outcome chooses the kind of candidate. Completion_World's functions are called when
 * their kind is wanted, and the prefix filter comes last.
 */
#include "Completion.h"
#include "Help_Texts.h"
#include "Par_Gen_Names.h"
#include <QDir>
#include <QRegularExpression>

namespace {

// One option as the usage text spells it. The short name, if there is one, comes first and the
// long one last; Complete_Words offers Names.last().
struct Option_Shape
{
    QStringList Names; // "-p", "--port"
    QString Value;     // the value's name in the usage text ("PORT"); empty for a flag
};

// The commands of the main usage text: each is a line "  NAME ..." of
// its "Commands:" section.
QStringList Commands_Of(const QString& main_help)
{
    QStringList commands;
    bool inside = false;
    // Two blanks and then a letter: a description continued on a deeper indented line does not
    // match.
    static const QRegularExpression command_line(QStringLiteral("^  ([a-z][a-z-]*)( |$)"));
    for (const QString& line : main_help.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("Commands:")) {
            inside = true;
        } else if (inside && !line.isEmpty() && !line.startsWith(QLatin1Char(' '))) {
            // The next line that starts at the margin ends the section; empty lines do not.
            inside = false;
        } else if (const QRegularExpressionMatch m = command_line.match(line); inside && m.hasMatch()) {
            commands << m.captured(1);
        }
    }
    return commands;
}

// The option lines of a usage text: "  -p, --port PORT   ...",
// "      --json   ...", "  -i, --ip ADDRESS[:PORT]".
std::vector<Option_Shape> Options_Of(const QString& help)
{
    // The value must follow after one blank or '=' and begin with a capital, so a description set
    // off by several blanks is not taken for it. '  -i, --ip ADDRESS[:PORT]' gives i, ip and
    // ADDRESS.
    static const QRegularExpression option_line(
        QStringLiteral("^ +(?:-([A-Za-z]), )?--([a-z][a-z-]*)(?:[ =]([A-Z][A-Z_.]*))?"));
    std::vector<Option_Shape> options;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = option_line.match(line);
        if (!m.hasMatch())
            continue;
        Option_Shape option;
        if (m.capturedLength(1) > 0)
            option.Names << QLatin1Char('-') + m.captured(1);
        option.Names << QStringLiteral("--") + m.captured(2);
        option.Value = m.captured(3);
        options.push_back(option);
    }
    return options;
}

// The words of "Usage: plexor config WORD ..." lines: a command's own subcommands.
QStringList Subcommands_Of(const QString& command, const QString& help)
{
    const QString lead = QStringLiteral("plexor %1 ").arg(command);
    QStringList words;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(lead);
        if (at < 0)
            continue;
        qsizetype end = at + lead.size();
        while (end < line.size() && line[end] >= QLatin1Char('a') && line[end] <= QLatin1Char('z'))
            ++end;
        const QString word = line.mid(at + lead.size(), end - at - lead.size());
        // 'plexor config show PROJECT_DIR' gives 'show'; an operand in capitals right after the
        // command gives an empty word, and a word that runs on into a capital or digit is dropped
        // rather than cut.
        const bool whole = end == line.size() || !line[end].isLetterOrNumber();
        if (!word.isEmpty() && whole && !words.contains(word))
            words << word;
    }
    return words;
}

// The candidates that begin with prefix; a request for file names stays.
QStringList With_Prefix(const QStringList& candidates, const QString& prefix)
{
    QStringList kept;
    for (const QString& candidate : candidates)
        if (candidate.startsWith(prefix) || candidate == Complete_Files || candidate == Complete_Folders)
            kept << candidate;
    return kept;
}

// What an option's value can be, by the name the usage text gives it.
QStringList Values_For(const QString& value_name, const Completion_World& world)
{
    if (value_name == QLatin1String("PORT"))
        return world.Serial_Ports() << Complete_Files;
    if (value_name == QLatin1String("NAME"))
        return world.Languages();
    if (value_name.endsWith(QLatin1String("DIR")))
        return world.Projects() << Complete_Folders;
    // A prefix test, because Options_Of ends a value name at its first small letter: FILE.json
    // arrives as 'FILE.'.
    if (value_name.startsWith(QLatin1String("FILE")))
        return {Complete_Files};
    return {}; // an address, a choice: typed
}

QStringList Parameter_Assignments()
{
    QStringList names;
    for (const Par_Gen_Element element : Par_Gen_Elements)
        names << QString(Par_Gen_Name(element)) + QLatin1Char('=');
    return names;
}

// An operand: a configuration or a file. `config set` takes NAME=VALUE
// after its folder.
QStringList Operands_For(const QString& command, const QStringList& operands_before,
                         const Completion_World& world)
{
    // operands_before starts with the subcommand: after `config set Press` it holds two words, so
    // the folder is given and assignments follow.
    if (command == QLatin1String("config") && operands_before.value(0) == QLatin1String("set")
        && operands_before.size() >= 2)
        return Parameter_Assignments();
    if (command == QLatin1String("config") && operands_before.value(0) == QLatin1String("new"))
        return {};
    if (command == QLatin1String("decode"))
        return {Complete_Files};
    return world.Projects() << Complete_Files;
}

} // namespace

QStringList Complete_Words(const QStringList& words, int current, const Completion_World& world)
{
    // value() gives an empty text when the cursor stands after the last word, and an empty prefix
    // keeps every candidate.
    const QString word = words.value(current);
    if (current == 0)
        return With_Prefix(Commands_Of(Main_Help()), word);
    const QString command = words.first();
    const QString help = Command_Help(command);
    if (help.isEmpty())
        return {};
    const std::vector<Option_Shape> options = Options_Of(help);
    const QStringList subcommands = Subcommands_Of(command, help);
    QStringList operands_before;
    for (int i = 1; i < current; ++i) {
        const QString& before = words[i];
        // Names must match whole, so '--port=X' counts as an option that takes nothing from the
        // next word.
        bool takes_value = false;
        for (const Option_Shape& option : options)
            if (option.Names.contains(before))
                takes_value = !option.Value.isEmpty();
        if (takes_value && i + 1 == current)
            for (const Option_Shape& option : options)
                if (option.Names.contains(before))
                    return With_Prefix(Values_For(option.Value, world), word);
        // Step over the value, or it would be counted as an operand and shift the ones after it.
        if (takes_value)
            ++i;
        else if (!before.startsWith(QLatin1Char('-')))
            operands_before << before;
    }
    if (word.startsWith(QLatin1Char('-'))) {
        QStringList names;
        for (const Option_Shape& option : options)
            names << option.Names.last();
        names.removeDuplicates(); // an option the usage text names twice
        return With_Prefix(names, word);
    }
    // Until an operand has been typed the subcommand is still due, even after options.
    if (!subcommands.isEmpty() && operands_before.isEmpty())
        return With_Prefix(subcommands, word);
    return With_Prefix(Operands_For(command, operands_before, world), word);
}

QStringList Serial_Port_Paths()
{
    QStringList ports;
    const QDir dev(QStringLiteral("/dev"));
    // Device nodes are not regular files; without QDir::System they would not be listed.
    for (const QString& name : dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"),
                                              QStringLiteral("ttyS*"), QStringLiteral("ttyAMA*")},
                                             QDir::System | QDir::Files, QDir::Name))
        ports << dev.filePath(name);
    // A port may appear here a second time under its by-id name; without this folder the list is
    // empty and adds nothing.
    const QDir by_id(QStringLiteral("/dev/serial/by-id"));
    for (const QString& name : by_id.entryList(QDir::System | QDir::Files, QDir::Name))
        ports << by_id.filePath(name);
    return ports;
}
