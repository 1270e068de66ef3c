#include "Diff_Values.h"
#include "Config_Choices.h"
#include "Default_Texts.h"
#include <QJsonArray>
#include <QSet>

namespace {

using E = Par_Gen_Element;

// A position as the settings dialog shows it: the entry of its list (from
// the built-in text table, as `config show` words it), a baud rate in bit/s.
QString Position_Meaning(E element, int position)
{
    static const QStringList texts = Default_Texts();
    const QStringList entries = Choice_Texts(element, texts);
    if (position < 0 || position >= entries.size())
        return QStringLiteral("no choice");
    if (Is_Baud_Element(element))
        return QStringLiteral("%1 bit/s").arg(Baud_Rates[size_t(position)]);
    return entries[position];
}

// The four elements from `first` on as one dotted address.
QString Dotted(const Par_Gen_Values& v, E first)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << *v.Text(Par_Gen_Next(first, i));
    return parts.join(QLatin1Char('.'));
}

QString Text_Meaning(const Par_Gen_Values& v, E element)
{
    if (element == E::Port_Master_TO) {
        const QString& text = v.Port_Master_TO;
        if (Parse_Int_Or(text, -1) == Parse_Int_Or(text, 0))
            return QStringLiteral("%1 ms").arg(Parse_Int_Or(text, 0));
        return text.isEmpty() ? QStringLiteral("empty, not a number") : QStringLiteral("not a number");
    }
    const int at = static_cast<int>(element);
    if (at < static_cast<int>(E::Ethernet_SM1))
        return QStringLiteral("IP address ") + Dotted(v, E::Ethernet_IP1);
    if (at < static_cast<int>(E::Ethernet_GAT1))
        return QStringLiteral("subnet mask ") + Dotted(v, E::Ethernet_SM1);
    return QStringLiteral("gateway ") + Dotted(v, E::Ethernet_GAT1);
}

// A stored text that is a plain decimal number goes to scripts as that
// number; any other text as it stands.
QJsonValue Json_Of(const QString& text)
{
    const int number = Parse_Int_Or(text, 0);
    return QString::number(number) == text ? QJsonValue(number) : QJsonValue(text);
}

QString Count_Of_IDs(int count)
{
    if (count == 0)
        return QStringLiteral("no ID");
    return count == 1 ? QStringLiteral("1 ID") : QStringLiteral("%1 IDs").arg(count);
}

} // namespace

Shown_Value Show_Value(const Par_Gen_Values& v, Par_Gen_Element element)
{
    if (const int* position = v.Position(element))
        return {QString::number(*position), QJsonValue(*position), Position_Meaning(element, *position)};
    if (const QString* text = v.Text(element))
        return {*text, Json_Of(*text), Text_Meaning(v, element)};
    if (const QStringList* list = v.List(element)) {
        QJsonArray ids;
        for (const QString& id : *list)
            ids.append(Json_Of(id));
        return {list->join(QStringLiteral(", ")), ids, Count_Of_IDs(int(list->size()))};
    }
    return {v.Ethernet_EN_GAT ? QStringLiteral("1") : QStringLiteral("0"),
            QJsonValue(v.Ethernet_EN_GAT ? 1 : 0),
            v.Ethernet_EN_GAT ? QStringLiteral("gateway in use") : QStringLiteral("no gateway")};
}

bool Same_Value(const Par_Gen_Values& a, const Par_Gen_Values& b, Par_Gen_Element element)
{
    if (const int* position = a.Position(element))
        return *position == *b.Position(element);
    if (const QString* text = a.Text(element))
        return *text == *b.Text(element);
    if (const QStringList* list = a.List(element))
        return *list == *b.List(element);
    return a.Ethernet_EN_GAT == b.Ethernet_EN_GAT;
}

QString List_Change(const QStringList& a, const QStringList& b)
{
    if (a == b)
        return {};
    QStringList added;
    QStringList removed;
    const QSet<QString> in_a(a.begin(), a.end());
    const QSet<QString> in_b(b.begin(), b.end());
    for (const QString& id : b)
        if (!in_a.contains(id) && !added.contains(id))
            added << id;
    for (const QString& id : a)
        if (!in_b.contains(id) && !removed.contains(id))
            removed << id;
    QStringList parts;
    if (!added.isEmpty())
        parts << QStringLiteral("added ") + added.join(QStringLiteral(", "));
    if (!removed.isEmpty())
        parts << QStringLiteral("removed ") + removed.join(QStringLiteral(", "));
    if (parts.isEmpty()) {
        QStringList sorted_a = a;
        QStringList sorted_b = b;
        sorted_a.sort();
        sorted_b.sort();
        return sorted_a == sorted_b ? QStringLiteral("the same IDs in another order")
                                    : QStringLiteral("the same IDs, repeated differently");
    }
    return parts.join(QStringLiteral("; "));
}
