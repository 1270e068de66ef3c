/*
 * Turns configuration values into a JSON document and such a document back into values. Export
 * walks Par_Gen_Elements; import parses the bytes, checks the document from the outside in, then
 * starts from the values of a new configuration and overwrites each parameter the document holds.
 * Both directions find a parameter's kind by asking for a position, a text and a list in turn,
 * with the flag as what is left. The first fault ends an import with its message, and no partly
 * filled values are returned.
 */
#include "Config_Json.h"
#include "Config_Assignment.h"
#include "Config_Json_Scan.h"
#include "Safe_Text.h"
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Numbers as a configuration document may write them in a text field:
// what the 32-bit fields of the image and the dialog's checks read.
constexpr double Smallest_Number = -2147483648.0;
constexpr double Largest_Number = 2147483647.0;

Failure Value_Refused(Par_Gen_Element element, const QJsonValue& value, const QString& why)
{
    // QJsonDocument takes an array or an object at its top, so a value that is not a string is
    // wrapped in an array and the two brackets are cut off again: true is printed as [true], then
    // shown as true. A string is put in quotes as it is, without JSON escapes.
    const QString shown =
        value.isString() ? QLatin1Char('"') + value.toString() + QLatin1Char('"')
                         : QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
                               .mid(1)
                               .chopped(1);
    return Fail(QStringLiteral("%1=%2: %3").arg(Par_Gen_Name(element), Safe_Text(shown), why));
}

// A JSON value as the text the dialog would hold: a string as it is, a
// whole number (32 bits) in decimal.
Result<QString> Text_Of_Json(const QJsonValue& value, Par_Gen_Element element)
{
    if (value.isString())
        return value.toString();
    const double number = value.toDouble();
    if (value.isDouble() && number >= Smallest_Number && number <= Largest_Number)
        return QString::number(static_cast<qint64>(number));
    return Value_Refused(
        element, value, QStringLiteral("expects a string, or a whole number from -2147483648 to 2147483647"));
}

Result<> Import_Position(int& position, Par_Gen_Element element, const QJsonValue& value,
                         const QStringList& texts)
{
    if (!value.isString() && !value.isDouble())
        return Value_Refused(element, value, QStringLiteral("expects a position, or its entry's text"));
    const Result<QString> text = Text_Of_Json(value, element);
    if (!text)
        return Fail(text.Error_Message());
    // A number arrives here as decimal text, so 115200 and "115200" take the same path. The
    // position is assigned after the choice is found and keeps its value on a refusal.
    const Result<int> chosen = Choice_Position(element, text.Value(), texts);
    if (!chosen)
        return Fail(chosen.Error_Message());
    position = chosen.Value();
    return {};
}

// An array of IDs; their check is the validator's, before saving.
Result<> Import_List(QStringList& list, Par_Gen_Element element, const QJsonValue& value)
{
    if (!value.isArray())
        return Value_Refused(element, value, QStringLiteral("expects an array of device IDs"));
    QStringList ids;
    for (const QJsonValue& entry : value.toArray()) {
        const Result<QString> id = Text_Of_Json(entry, element);
        if (!id)
            return Fail(id.Error_Message());
        ids << id.Value();
    }
    // The list is replaced in one step once every entry is taken, so a refused entry leaves it
    // unchanged, and an empty array empties it.
    list = ids;
    return {};
}

Result<> Import_Flag(bool& flag, const QJsonValue& value)
{
    const QString text = value.isString() ? value.toString() : QString();
    if (value.isBool() || text == QLatin1String("1") || text == QLatin1String("0")) {
        flag = value.isBool() ? value.toBool() : text == QLatin1String("1");
        return {};
    }
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1)) {
        flag = value.toDouble() == 1;
        return {};
    }
    return Value_Refused(Par_Gen_Element::Ethernet_EN_GAT, value, QStringLiteral("expects 1 (in use) or 0"));
}

Result<> Import_Element(Par_Gen_Values& values, Par_Gen_Element element, const QJsonValue& value,
                        const QStringList& texts)
{
    if (int* position = values.Position(element))
        return Import_Position(*position, element, value, texts);
    if (QString* text = values.Text(element)) {
        const Result<QString> taken = Text_Of_Json(value, element);
        if (!taken)
            return Fail(taken.Error_Message());
        *text = taken.Value();
        return {};
    }
    if (QStringList* list = values.List(element))
        return Import_List(*list, element, value);
    // Reached when the element is no position, text or list, which leaves the flag. An element of
    // a new kind needs its own branch above, or its value would be stored as the gateway flag.
    return Import_Flag(values.Ethernet_EN_GAT, value);
}

} // namespace

QJsonValue Json_Of_Text(const QString& text)
{
    // The smallest int marks a text that is no number, so the text "-2147483648" stays a string,
    // which Text_Of_Json() takes back unchanged.
    constexpr int Not_A_Number = -2147483647 - 1;
    const int number = Parse_Int_Or(text, Not_A_Number);
    // Comparing the printed number with the text keeps the round trip exact: "-0" would come back
    // as "0", so it stays a string.
    if (number != Not_A_Number && QString::number(number) == text)
        return number;
    return text;
}

QJsonValue Json_Of_Element(const Par_Gen_Values& values, Par_Gen_Element element)
{
    if (const int* position = values.Position(element))
        return *position;
    if (const QString* text = values.Text(element))
        return Json_Of_Text(*text);
    if (const QStringList* list = values.List(element)) {
        QJsonArray entries;
        for (const QString& entry : *list)
            entries.append(Json_Of_Text(entry));
        return entries;
    }
    return values.Ethernet_EN_GAT ? 1 : 0;
}

Ordered_Json Export_Config_Json(const Par_Gen_Values& values)
{
    Ordered_Json parameters;
    for (const Par_Gen_Element element : Par_Gen_Elements)
        parameters.Add(Par_Gen_Name(element), Json_Of_Element(values, element));
    Ordered_Json document;
    document.Add(QStringLiteral("format"), QLatin1String(Config_Json_Format));
    document.Add(QStringLiteral("version"), Config_Json_Version);
    document.Add(QStringLiteral("parameters"), parameters);
    return document;
}

Result<Par_Gen_Values> Import_Config_Json(const QByteArray& bytes, const QStringList& texts)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Fail(QStringLiteral("not JSON at byte %1: %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        return Fail(QStringLiteral("expects a JSON object"));
    // Runs on the raw bytes, as the parsed document no longer shows a repeated key or how a number
    // was written. It comes after the parse because the scan relies on well-formed JSON.
    if (Result<> strict = Check_Json_Keys_And_Numbers(bytes); !strict)
        return Fail(strict.Error_Message());
    const QJsonObject root = document.object();
    for (const QString& key : root.keys())
        if (key != QLatin1String("format") && key != QLatin1String("version")
            && key != QLatin1String("parameters"))
            return Fail(QStringLiteral("unknown field '%1'").arg(Safe_Text(key)));
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(Config_Json_Format))
        return Fail(QStringLiteral("\"format\" is not \"%1\"").arg(QLatin1String(Config_Json_Format)));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != Config_Json_Version)
        return Fail(QStringLiteral("\"version\" is missing or not known; this plexor reads version %1")
                        .arg(Config_Json_Version));
    if (!root.value(QStringLiteral("parameters")).isObject())
        return Fail(QStringLiteral("\"parameters\" is missing or not an object"));
    const QJsonObject parameters = root.value(QStringLiteral("parameters")).toObject();
    // The loop over the elements below looks up known names and would pass over a misspelt one in
    // silence, so every key is checked first.
    for (const QString& key : parameters.keys())
        if (!Par_Gen_Element_Named(key))
            return Fail(
                QStringLiteral("unknown parameter '%1'; %2").arg(Safe_Text(key), Parameter_Names_Hint));
    // In file order, so that of several faults the first parameter's is told.
    Par_Gen_Values values = Par_Gen_Missing_File_Defaults();
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        const QJsonValue value = parameters.value(Par_Gen_Name(element));
        // Undefined means the key is absent, and the default stays. A null in the document is a
        // value, which Import_Element() refuses for each kind.
        if (value.isUndefined())
            continue;
        if (Result<> imported = Import_Element(values, element, value, texts); !imported)
            return Fail(imported.Error_Message());
    }
    return values;
}
