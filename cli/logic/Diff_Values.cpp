/*
 * Shows one parameter's value for a line of differences and decides whether two configurations
 * agree on it. Which accessor answers for an element (Position, Text or List) tells its kind, and
 * both Show_Value and Same_Value branch on that. List_Change puts the difference of two ID lists
 * into words.
 */
#include "Diff_Values.h"
#include "Config_Json.h"
#include "Config_Show.h"
#include "Default_Texts.h"
#include <QSet>

namespace {

using E = Par_Gen_Element;

// A text's meaning, which `config show` leaves to the text itself: in a
// line of differences one byte of an address is read better with the
// whole address beside it.
QString Text_Meaning(const Par_Gen_Values& v, E element)
{
    if (element == E::Port_Master_TO) {
        const QString& text = v.Port_Master_TO;
        // Two different fallbacks tell a number from other text: "500" gives 500 both times, "abc"
        // gives -1 and then 0. A real "-1" or "0" still counts as a number.
        if (Parse_Int_Or(text, -1) == Parse_Int_Or(text, 0))
            return QStringLiteral("%1 ms").arg(Parse_Int_Or(text, 0));
        return text.isEmpty() ? QStringLiteral("empty, not a number") : QStringLiteral("not a number");
    }
    // The order of the enum chooses the label, so a text element added before Ethernet_SM1 would
    // be shown as an IP address.
    const int at = static_cast<int>(element);
    if (at < static_cast<int>(E::Ethernet_SM1))
        return QStringLiteral("IP address ") + Dotted_Address(v, E::Ethernet_IP1);
    if (at < static_cast<int>(E::Ethernet_GAT1))
        return QStringLiteral("subnet mask ") + Dotted_Address(v, E::Ethernet_SM1);
    return QStringLiteral("gateway ") + Dotted_Address(v, E::Ethernet_GAT1);
}

} // namespace

// The value and its meaning as `config show` gives them, in the built-in
// English texts.
Shown_Value Show_Value(const Par_Gen_Values& v, Par_Gen_Element element)
{
    static const QStringList texts = Default_Texts();
    const QString meaning = v.Text(element) ? Text_Meaning(v, element) : Config_Meaning(v, element, texts);
    return {Config_Shown_Value(v, element), Json_Of_Element(v, element), meaning};
}

// Relies on the element alone deciding the accessor, as b's pointer is used unchecked. Texts
// compare as stored, so "010" and "10" differ.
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
    // From 9, 12 to 12, 44 gives "added 44; removed 9". A repeated ID is named once.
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
    // Both lists hold the same set here. 1, 2 against 2, 1 sorts equal, so only the order differs;
    // 1, 1, 2 against 1, 2 does not.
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
