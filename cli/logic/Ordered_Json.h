#pragma once
// JSON objects whose members keep the order they are given in (Qt's own
// objects sort theirs), so that a configuration reads in the order of
// ParGen.xml and a change shows as a one-line difference.
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <utility>
#include <vector>

class Ordered_Json
{
public:
    void Add(const QString& name, const QJsonValue& value);
    void Add(const QString& name, const Ordered_Json& object);

    // One member a line, indented by two blanks a level; a value that is
    // not an ordered object is written compactly on its member's line.
    QByteArray Text(int depth = 0) const;

private:
    std::vector<std::pair<QString, QByteArray>> Members; // name, value already written
    std::vector<bool> Nested;                            // the value is an Ordered_Json
    std::vector<Ordered_Json> Objects;
};

// A value as compact JSON text ("17", "\"abc\"", "[3,17]").
QByteArray Compact_Json(const QJsonValue& value);
