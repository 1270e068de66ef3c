/*
 * Words configuration values for a reader, as text lines or as JSON. Meaning() is the common
 * source of both: it gives undefined for a text, null for a position outside its list, a number
 * for a baud rate and a string for the rest. Config_Meaning() turns that result into words, and
 * the two Config_Show functions walk Par_Gen_Elements and pair each stored value with its meaning.
 */
#include "Config_Show.h"
#include "Config_Choices.h"
#include "Config_Json.h"
#include <QJsonArray>

namespace {

// What a value means; an undefined value when it needs no words (a text).
QJsonValue Meaning(const Par_Gen_Values& values, Par_Gen_Element element, const QStringList& texts)
{
    if (const int* position = values.Position(element)) {
        const QStringList entries = Choice_Entries(element, texts);
        // Both ends are checked before a table is read: -1 stands for no choice, and a stored
        // position may also lie past the last entry.
        if (*position < 0 || *position >= entries.size())
            return QJsonValue::Null;
        // The rate is read from Baud_Rates while the bound came from the entries, so the two need
        // the same order, and Baud_Rates at least as many rates as there are entries.
        if (Is_Baud_Element(element))
            return static_cast<qint64>(Baud_Rates[*position]);
        return entries[*position];
    }
    if (const QStringList* list = values.List(element)) {
        if (list->isEmpty())
            return QStringLiteral("no device ID");
        return list->size() == 1 ? QStringLiteral("1 device ID")
                                 : QStringLiteral("%1 device IDs").arg(list->size());
    }
    if (element == Par_Gen_Element::Ethernet_EN_GAT)
        return values.Ethernet_EN_GAT ? QStringLiteral("gateway in use")
                                      : QStringLiteral("gateway not in use");
    return QJsonValue::Undefined;
}

// A value with one JSON type per kind, whatever it holds: a position and
// the flag as numbers, a text as a string, a list as an array of strings.
QJsonValue Shown_Json_Value(const Par_Gen_Values& values, Par_Gen_Element element)
{
    if (const int* position = values.Position(element))
        return *position;
    // Unlike in Json_Of_Element(), a text such as "17" stays a string here.
    if (const QString* text = values.Text(element))
        return *text;
    if (const QStringList* list = values.List(element))
        return QJsonArray::fromStringList(*list);
    return values.Ethernet_EN_GAT ? 1 : 0;
}

} // namespace

QString Config_Shown_Value(const Par_Gen_Values& values, Par_Gen_Element element, const QString& separator)
{
    if (const int* position = values.Position(element))
        return QString::number(*position);
    if (const QString* text = values.Text(element))
        return *text;
    if (const QStringList* list = values.List(element))
        return list->join(separator);
    return values.Ethernet_EN_GAT ? QStringLiteral("1") : QStringLiteral("0");
}

QString Config_Meaning(const Par_Gen_Values& values, Par_Gen_Element element, const QStringList& texts)
{
    const QJsonValue meaning = Meaning(values, element, texts);
    if (meaning.isNull())
        return QStringLiteral("no choice");
    if (meaning.isDouble())
        return QStringLiteral("%1 bit/s").arg(static_cast<qint64>(meaning.toDouble()));
    // An undefined meaning, that of a text, becomes an empty string here.
    return meaning.toString();
}

QString Dotted_Address(const Par_Gen_Values& values, Par_Gen_Element first)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << *values.Text(Par_Gen_Next(first, i));
    return parts.join(QLatin1Char('.'));
}

QStringList Config_Show_Lines(const Par_Gen_Values& values, const QStringList& texts)
{
    QStringList lines;
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        QString line =
            QStringLiteral("%1 = %2").arg(Par_Gen_Name(element), Config_Shown_Value(values, element));
        // Asks Meaning() and not for an empty string: a text's line ends after its value, while a
        // position of -1 still gets "(no choice)". A Port_1_Baud at position 7 reads "Port_1_Baud
        // = 7 (115200 bit/s)".
        if (!Meaning(values, element, texts).isUndefined())
            line += QStringLiteral(" (%1)").arg(Config_Meaning(values, element, texts));
        lines << line;
    }
    return lines;
}

Ordered_Json Config_Show_Json(const Par_Gen_Values& values, const QStringList& texts)
{
    Ordered_Json shown;
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        Ordered_Json parameter;
        parameter.Add(QStringLiteral("value"), Shown_Json_Value(values, element));
        const QJsonValue meaning = Meaning(values, element, texts);
        // Both cases are caught before Config_Meaning(), which would give an empty string for the
        // one and "no choice" for the other.
        parameter.Add(QStringLiteral("meaning"), meaning.isUndefined() || meaning.isNull()
                                                     ? QJsonValue(QJsonValue::Null)
                                                     : QJsonValue(Config_Meaning(values, element, texts)));
        shown.Add(Par_Gen_Name(element), parameter);
    }
    return shown;
}
