/*
 * Resolves a parameter name to the elements it sets, reads the typed value as the kind that
 * element holds and writes it into Par_Gen_Values. Words from the command line are first checked
 * for form, then for known names, then for overlap, before the first value is applied. Typed texts
 * and device IDs are stored without judging their range; the refusal texts at the end word what a
 * later check finds.
 */
#include "Config_Assignment.h"
#include "Config_Choices.h"
#include "Config_Show.h"
#include "Safe_Text.h"
#include <array>

namespace {

// One name for four elements that follow one another: First is the first byte, and Par_Gen_Next
// with 0 to 3 reaches the four.
struct Shorthand
{
    const char* Name;
    Par_Gen_Element First;
};
const Shorthand Address_Shorthands[] = {
    {"Ethernet_IP", Par_Gen_Element::Ethernet_IP1},
    {"Ethernet_SM", Par_Gen_Element::Ethernet_SM1},
    {"Ethernet_GAT", Par_Gen_Element::Ethernet_GAT1},
};

const Shorthand* Shorthand_Named(const QString& name)
{
    for (const Shorthand& shorthand : Address_Shorthands)
        if (name == QLatin1String(shorthand.Name))
            return &shorthand;
    return nullptr;
}

// Four elements for an address shorthand, one for an element's own name, none for an unknown name.
QList<Par_Gen_Element> Elements_Set_By(const QString& name)
{
    if (const Shorthand* shorthand = Shorthand_Named(name))
        return {Par_Gen_Next(shorthand->First, 0), Par_Gen_Next(shorthand->First, 1),
                Par_Gen_Next(shorthand->First, 2), Par_Gen_Next(shorthand->First, 3)};
    if (const std::optional<Par_Gen_Element> element = Par_Gen_Element_Named(name))
        return {*element};
    return {};
}

Failure Value_Refused(const QString& name, const QString& value, const QString& why)
{
    // One arg() call fills the three places at once, so a '%3' typed in the value stays as typed.
    return Fail(QStringLiteral("%1=%2: %3").arg(Safe_Text(name), Safe_Text(value), why));
}

Result<> Set_Address(Par_Gen_Values& values, const Shorthand& shorthand, const QString& value)
{
    const QStringList bytes = value.split(QLatin1Char('.'));
    // Just the count is checked, before anything is written: '192.168.0' is refused and changes
    // nothing, while '300.1.1.x' is stored as four texts.
    if (bytes.size() != 4)
        return Value_Refused(QLatin1String(shorthand.Name), value,
                             QStringLiteral("not four bytes written as a.b.c.d"));
    for (int i = 0; i < 4; ++i)
        *values.Text(Par_Gen_Next(shorthand.First, i)) = bytes[i];
    return {};
}

QStringList Device_List_Of(const QString& value)
{
    QStringList ids;
    // Splitting an empty text would give one empty ID instead of an empty list. '3, 17' gives 3
    // and 17; '3,,17' keeps an empty ID between them.
    if (!value.trimmed().isEmpty())
        for (const QString& part : value.split(QLatin1Char(',')))
            ids << part.trimmed();
    return ids;
}

} // namespace

bool Is_Config_Name(const QString& name)
{
    return !Elements_Set_By(name).isEmpty();
}

Result<> Check_Distinct_Names(const QStringList& names)
{
    // With Ethernet_IP and then Ethernet_IP4, the first name fills four places and the second
    // finds its place taken, so the refusal can name both. The pointers refer into `names`; an
    // unknown name sets nothing and passes.
    std::array<const QString*, Par_Gen_Element_Count> set_by{}; // the name that set each element
    for (const QString& name : names) {
        for (const Par_Gen_Element element : Elements_Set_By(name)) {
            const QString*& earlier = set_by[static_cast<size_t>(element)];
            if (!earlier) {
                earlier = &name;
                continue;
            }
            if (*earlier == name)
                return Fail(QStringLiteral("%1 is given twice; give it once").arg(name));
            return Fail(QStringLiteral("%1 and %2 both set %3; give one of them")
                            .arg(*earlier, name, Par_Gen_Name(element)));
        }
    }
    return {};
}

Result<int> Choice_Position(Par_Gen_Element element, const QString& value, const QStringList& texts)
{
    const QStringList entries = Choice_Entries(element, texts);
    const QString typed = value.trimmed();
    if (typed == QString::number(No_Choice))
        return No_Choice;
    // The position is compared as text, so '7' picks entry 7 but '07' can match just by an entry's
    // text. Number and text are tested together, and the first entry that fits either wins.
    for (int i = 0; i < entries.size(); ++i)
        if (typed == QString::number(i) || typed.compare(entries[i].trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    QStringList choices;
    for (int i = 0; i < entries.size(); ++i)
        choices << QStringLiteral("%1 (%2)").arg(i).arg(entries[i]);
    return Value_Refused(Par_Gen_Name(element), value,
                         QStringLiteral("not a choice; choose one of %1, or -1 for no choice")
                             .arg(choices.join(QStringLiteral(", "))));
}

Result<> Apply_Config_Value(Par_Gen_Values& values, const QString& name, const QString& value,
                            const QStringList& texts)
{
    if (const Shorthand* shorthand = Shorthand_Named(name))
        return Set_Address(values, *shorthand, value);
    const std::optional<Par_Gen_Element> element = Par_Gen_Element_Named(name);
    if (!element)
        return Fail(QStringLiteral("unknown parameter '%1'; %2").arg(Safe_Text(name), Parameter_Names_Hint));
    // The accessors give null for an element of another kind, so this chain finds how the element
    // is held. What is left at the end is written to Ethernet_EN_GAT; a new kind of element needs
    // its branch before that.
    if (int* position = values.Position(*element)) {
        const Result<int> chosen = Choice_Position(*element, value, texts);
        if (!chosen)
            return Fail(chosen.Error_Message());
        *position = chosen.Value();
    } else if (QString* text = values.Text(*element)) {
        *text = value;
    } else if (QStringList* list = values.List(*element)) {
        *list = Device_List_Of(value);
    } else if (value == QLatin1String("1") || value == QLatin1String("0")) {
        values.Ethernet_EN_GAT = value == QLatin1String("1");
    } else {
        return Value_Refused(name, value, QStringLiteral("neither 1 (in use) nor 0"));
    }
    return {};
}

Result<> Apply_Config_Assignments(Par_Gen_Values& values, const QStringList& words, const QStringList& texts)
{
    QStringList names;
    for (const QString& word : words) {
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        // '=5' has no name and is refused; a later '=' belongs to the value, and 'NAME=' gives an
        // empty one.
        if (equals <= 0)
            return Fail(QStringLiteral("'%1' is not NAME=VALUE").arg(Safe_Text(word)));
        names << word.left(equals);
    }
    for (const QString& name : names)
        if (!Is_Config_Name(name))
            return Fail(
                QStringLiteral("unknown parameter '%1'; %2").arg(Safe_Text(name), Parameter_Names_Hint));
    if (Result<> distinct = Check_Distinct_Names(names); !distinct)
        return distinct;
    // 'Port_1_Baud=5' has a name of 11 characters, so its value starts at index 12. A refusal
    // leaves the words before it applied to `values`.
    for (qsizetype i = 0; i < words.size(); ++i)
        if (Result<> applied = Apply_Config_Value(values, names[i], words[i].mid(names[i].size() + 1), texts);
            !applied)
            return applied;
    return {};
}

namespace {

QString Fault_Text(const Par_Gen_Value_Fault& fault, const QStringList& texts)
{
    // Index 0 stands for no message in the table; the fault then brings its own Reason.
    const QString why = fault.Message_Index ? texts.value(fault.Message_Index) : fault.Reason;
    // For a device list the faulty value is one ID, not the whole list, so it is not worded as
    // NAME=VALUE.
    if (fault.Element == Par_Gen_Element::Port_0_Devices || fault.Element == Par_Gen_Element::Port_1_Devices)
        return QStringLiteral("%1: ID '%2': %3")
            .arg(Par_Gen_Name(fault.Element), Safe_Text(fault.Value), why);
    return QStringLiteral("%1=%2: %3").arg(Par_Gen_Name(fault.Element), Safe_Text(fault.Value), why);
}

} // namespace

QString Refusal_Text(const Par_Gen_Save_Refusal& refused, const QStringList& texts)
{
    if (refused.Value)
        return Fault_Text(*refused.Value, texts);
    if (refused.Rule)
        return QStringLiteral("%1=%2: %3")
            .arg(Par_Gen_Name(Field_Element(refused.Rule->Field)), Safe_Text(refused.Rule_Value),
                 texts.value(refused.Rule->Message_Index));
    return refused.Write_Error;
}

QString Invalid_Value_Text(const Par_Gen_Values& values, const QStringList& texts)
{
    const std::optional<Par_Gen_Value_Fault> fault = First_Invalid_Value(values);
    return fault ? Fault_Text(*fault, texts) : QString();
}

QString Config_Value_Text(const Par_Gen_Values& values, const QString& name)
{
    if (const Shorthand* shorthand = Shorthand_Named(name))
        return Dotted_Address(values, shorthand->First);
    const std::optional<Par_Gen_Element> element = Par_Gen_Element_Named(name);
    // The comma is the one Device_List_Of splits at; an unknown name gives an empty text.
    return element ? Config_Shown_Value(values, *element, QStringLiteral(",")) : QString();
}
