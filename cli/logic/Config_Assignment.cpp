#include "Config_Assignment.h"
#include "Config_Choices.h"
#include "Config_Show.h"
#include "Device_ID_Check.h"

namespace {

// Messages of the device ID lists in the text table.
constexpr int Text_Slave1_ID_Range = 516;
constexpr int Text_Slave1_ID_Used = 517;
constexpr int Text_Slave0_ID_Range = 519;
constexpr int Text_Slave0_ID_Used = 520;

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

Result<int> Position_Of(Par_Gen_Element element, const QString& value, const QStringList& texts)
{
    const QStringList entries = Choice_Entries(element, texts);
    const QString typed = value.trimmed();
    for (int i = 0; i < entries.size(); ++i)
        if (typed == QString::number(i) || typed.compare(entries[i].trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    QStringList choices;
    for (int i = 0; i < entries.size(); ++i)
        choices << QStringLiteral("%1 (%2)").arg(i).arg(entries[i]);
    return Fail(QStringLiteral("%1: '%2' is not a choice; choose one of %3")
                    .arg(Par_Gen_Name(element), value, choices.join(QStringLiteral(", "))));
}

Result<QStringList> Device_List_Of(Par_Gen_Element element, const QString& value, const QStringList& texts)
{
    QStringList ids;
    if (!value.trimmed().isEmpty())
        for (const QString& part : value.split(QLatin1Char(',')))
            ids << part.trimmed();
    return Checked_Device_List(element, ids, texts);
}

} // namespace

Result<QStringList> Checked_Device_List(Par_Gen_Element element, const QStringList& ids,
                                        const QStringList& texts)
{
    const bool slave1 = element == Par_Gen_Element::Port_1_Devices;
    QStringList list;
    for (const QString& id : ids) {
        switch (Check_New_Device_ID(id, list)) {
        case Device_ID_Check::Out_Of_Range:
            return Fail(texts.value(slave1 ? Text_Slave1_ID_Range : Text_Slave0_ID_Range));
        case Device_ID_Check::Already_Used:
            return Fail(texts.value(slave1 ? Text_Slave1_ID_Used : Text_Slave0_ID_Used));
        case Device_ID_Check::Accepted:
            list << id;
            break;
        }
    }
    return list;
}

namespace {

Result<> Set_Text(QString& field, const QString& name, const QString& value)
{
    if (!Is_Storable_Text(value))
        return Fail(QStringLiteral("%1: '%2' holds characters other than printable ASCII").arg(name, value));
    field = value;
    return {};
}

Result<> Set_Address(Par_Gen_Values& values, const Shorthand& shorthand, const QString& value)
{
    const QStringList bytes = value.split(QLatin1Char('.'));
    if (bytes.size() != 4)
        return Fail(QStringLiteral("%1: '%2' is not four bytes written as a.b.c.d")
                        .arg(QLatin1String(shorthand.Name), value));
    for (int i = 0; i < 4; ++i) {
        const Par_Gen_Element element = Par_Gen_Next(shorthand.First, i);
        if (Result<> set = Set_Text(*values.Text(element), Par_Gen_Name(element), bytes[i]); !set)
            return set;
    }
    return {};
}

} // namespace

bool Is_Storable_Text(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool Is_Config_Name(const QString& name)
{
    return Shorthand_Named(name) || Par_Gen_Element_Named(name);
}

Result<> Apply_Config_Value(Par_Gen_Values& values, const QString& name, const QString& value,
                            const QStringList& texts)
{
    if (const Shorthand* shorthand = Shorthand_Named(name))
        return Set_Address(values, *shorthand, value);
    const std::optional<Par_Gen_Element> element = Par_Gen_Element_Named(name);
    if (!element)
        return Fail(QStringLiteral("unknown parameter '%1'").arg(name));
    if (int* position = values.Position(*element)) {
        const Result<int> chosen = Position_Of(*element, value, texts);
        if (!chosen)
            return Fail(chosen.Error_Message());
        *position = chosen.Value();
        return {};
    }
    if (QString* text = values.Text(*element))
        return Set_Text(*text, name, value);
    if (QStringList* list = values.List(*element)) {
        const Result<QStringList> ids = Device_List_Of(*element, value, texts);
        if (!ids)
            return Fail(ids.Error_Message());
        *list = ids.Value();
        return {};
    }
    if (value != QLatin1String("1") && value != QLatin1String("0"))
        return Fail(QStringLiteral("%1: '%2' is neither 1 (in use) nor 0").arg(name, value));
    values.Ethernet_EN_GAT = value == QLatin1String("1");
    return {};
}

Result<> Apply_Config_Assignments(Par_Gen_Values& values, const QStringList& words, const QStringList& texts)
{
    for (const QString& word : words) {
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return Fail(QStringLiteral("'%1' is not NAME=VALUE").arg(word));
        if (Result<> applied = Apply_Config_Value(values, word.left(equals), word.mid(equals + 1), texts);
            !applied)
            return applied;
    }
    return {};
}

QString Config_Value_Text(const Par_Gen_Values& values, const QString& name)
{
    if (const Shorthand* shorthand = Shorthand_Named(name))
        return Dotted_Address(values, shorthand->First);
    const std::optional<Par_Gen_Element> element = Par_Gen_Element_Named(name);
    return element ? Config_Shown_Value(values, *element, QStringLiteral(",")) : QString();
}
