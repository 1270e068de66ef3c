/*
 * Each value is turned into JSON text as it is added, while nested objects are kept as objects and
 * written only by Text, because their indentation depends on the depth they end up at. The three
 * vectors run in parallel and are read by one index.
 */
#include "Ordered_Json.h"
#include <QJsonArray>
#include <QJsonDocument>

QByteArray Compact_Json(const QJsonValue& value)
{
    // QJsonDocument takes only an array or an object at its top, so the value 17 is written as
    // "[17]" and the two brackets are cut off again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

void Ordered_Json::Add(const QString& name, const QJsonValue& value)
{
    Members.emplace_back(name, Compact_Json(value));
    // Both forms of Add must push to all three vectors, an unused place getting an empty filler.
    Nested.push_back(false);
    Objects.emplace_back();
}

void Ordered_Json::Add(const QString& name, const Ordered_Json& object)
{
    Members.emplace_back(name, QByteArray());
    Nested.push_back(true);
    Objects.push_back(object);
}

QByteArray Ordered_Json::Text(int depth) const
{
    if (Members.empty())
        return "{}";
    // At depth 1 the members stand four blanks in and the closing brace two, in line with the
    // member that holds the object.
    const QByteArray inner(2 * (depth + 1), ' ');
    QByteArray text = "{\n";
    for (size_t i = 0; i < Members.size(); ++i) {
        // Writing the name as a JSON value gives it its quotes and escapes.
        text += inner + Compact_Json(Members[i].first) + ": ";
        text += Nested[i] ? Objects[i].Text(depth + 1) : Members[i].second;
        text += i + 1 < Members.size() ? ",\n" : "\n";
    }
    return text + QByteArray(2 * depth, ' ') + '}';
}
