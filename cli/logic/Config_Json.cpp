#include "Config_Json.h"
#include "Config_Assignment.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

// A JSON value as the text it stands for: an integral number in decimal,
// a string as it is.
Result<QString> Text_Of_Json(const QJsonValue& value, const QString& name)
{
    if (value.isString()) {
        if (!Is_Storable_Text(value.toString()))
            return Fail(QStringLiteral("%1: \"%2\" holds characters other than printable ASCII")
                            .arg(name, value.toString()));
        return value.toString();
    }
    const double number = value.toDouble();
    if (value.isDouble() && std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return Fail(QStringLiteral("%1: expects a whole number or a string").arg(name));
}

Result<> Import_Position(int& position, Par_Gen_Element element, const QJsonValue& value)
{
    const double number = value.toDouble(-2);
    const int choices = Par_Gen_Choice_Count(element);
    if (!value.isDouble() || std::floor(number) != number || number < No_Choice || number >= choices)
        return Fail(QStringLiteral("%1: expects a position from 0 to %2 (-1: no choice)")
                        .arg(Par_Gen_Name(element))
                        .arg(choices - 1));
    position = static_cast<int>(number);
    return {};
}

Result<> Import_List(QStringList& list, Par_Gen_Element element, const QJsonValue& value,
                     const QStringList& texts)
{
    if (!value.isArray())
        return Fail(QStringLiteral("%1: expects an array of device IDs").arg(Par_Gen_Name(element)));
    QStringList ids;
    for (const QJsonValue& entry : value.toArray()) {
        const Result<QString> id = Text_Of_Json(entry, Par_Gen_Name(element));
        if (!id)
            return Fail(id.Error_Message());
        ids << id.Value();
    }
    const Result<QStringList> checked = Checked_Device_List(element, ids, texts);
    if (!checked)
        return Fail(checked.Error_Message());
    list = checked.Value();
    return {};
}

Result<> Import_Flag(bool& flag, const QJsonValue& value)
{
    if (value.isBool()) {
        flag = value.toBool();
        return {};
    }
    if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1)) {
        flag = value.toDouble() == 1;
        return {};
    }
    return Fail(
        QStringLiteral("%1: expects 1 (in use) or 0").arg(Par_Gen_Name(Par_Gen_Element::Ethernet_EN_GAT)));
}

Result<> Import_Element(Par_Gen_Values& values, Par_Gen_Element element, const QJsonValue& value,
                        const QStringList& texts)
{
    if (int* position = values.Position(element))
        return Import_Position(*position, element, value);
    if (QString* text = values.Text(element)) {
        const Result<QString> taken = Text_Of_Json(value, Par_Gen_Name(element));
        if (!taken)
            return Fail(taken.Error_Message());
        *text = taken.Value();
        return {};
    }
    if (QStringList* list = values.List(element))
        return Import_List(*list, element, value, texts);
    return Import_Flag(values.Ethernet_EN_GAT, value);
}

} // namespace

QJsonValue Json_Of_Text(const QString& text)
{
    constexpr int Not_A_Number = -2147483647 - 1;
    const int number = Parse_Int_Or(text, Not_A_Number);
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
    const QJsonObject root = document.object();
    for (const QString& key : root.keys())
        if (key != QLatin1String("format") && key != QLatin1String("version")
            && key != QLatin1String("parameters"))
            return Fail(QStringLiteral("unknown field '%1'").arg(key));
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(Config_Json_Format))
        return Fail(QStringLiteral("\"format\" is not \"%1\"").arg(QLatin1String(Config_Json_Format)));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != Config_Json_Version)
        return Fail(QStringLiteral("\"version\" is missing or not known; this plexor reads version %1")
                        .arg(Config_Json_Version));
    if (!root.value(QStringLiteral("parameters")).isObject())
        return Fail(QStringLiteral("\"parameters\" is missing or not an object"));
    const QJsonObject parameters = root.value(QStringLiteral("parameters")).toObject();
    for (const QString& key : parameters.keys())
        if (!Par_Gen_Element_Named(key))
            return Fail(QStringLiteral("unknown parameter '%1'").arg(key));
    // In file order, so that of several faults the first parameter's is told.
    Par_Gen_Values values = Par_Gen_Missing_File_Defaults();
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        const QJsonValue value = parameters.value(Par_Gen_Name(element));
        if (value.isUndefined())
            continue;
        if (Result<> imported = Import_Element(values, element, value, texts); !imported)
            return Fail(imported.Error_Message());
    }
    return values;
}
