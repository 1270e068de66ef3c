#include "Diff_Values.h"
#include <QJsonArray>
#include <QSet>

namespace {

using E = Par_Gen_Element;

// The texts of the fixed choice lists, as the settings dialog shows them.
const QStringList Device_Type_Texts = {QStringLiteral("Without Ethernet Port"),
                                       QStringLiteral("With Ethernet Port (1xRS232, 2xRS485)"),
                                       QStringLiteral("With Ethernet Port (3xRS485)")};
const QStringList Parity_Texts = {QStringLiteral("NONE"), QStringLiteral("EVEN"), QStringLiteral("ODD")};
const QStringList Stop_Bits_Texts = {QStringLiteral("1 Stop Bits"), QStringLiteral("2 Stop Bits")};
const QStringList Master_Serial_Texts = {QStringLiteral("RS232"), QStringLiteral("RS485")};

bool Is_One_Of(E element, std::initializer_list<E> elements)
{
    return std::find(elements.begin(), elements.end(), element) != elements.end();
}

QString Choice_Text(const QStringList& texts, int position)
{
    return position >= 0 && position < texts.size() ? texts[position] : QStringLiteral("no choice");
}

QString Position_Meaning(E element, int position)
{
    if (element == E::Device_Type_Type)
        return Choice_Text(Device_Type_Texts, position);
    if (element == E::Port_Master_Serial)
        return Choice_Text(Master_Serial_Texts, position);
    if (Is_One_Of(element, {E::Port_0_Baud, E::Port_1_Baud, E::Port_Master_Baud}))
        return position >= 0 && position < Baud_Count
                   ? QStringLiteral("%1 bit/s").arg(Baud_Rates[size_t(position)])
                   : QStringLiteral("no choice");
    if (Is_One_Of(element, {E::Port_0_Par, E::Port_1_Par, E::Port_Master_Par}))
        return Choice_Text(Parity_Texts, position);
    return Choice_Text(Stop_Bits_Texts, position);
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
