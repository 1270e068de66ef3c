/*
 * Turns finished scan rows into text, as table cells or as JSON members, and keeps no state of its
 * own. The optional fields steer both forms: an empty Probe means the device was not asked, an
 * empty Equal that no comparison came about, and each is tested before its value is used. The
 * table fills many gaps with a word or a dash, while the JSON lines use null or leave the member
 * out. Scan_Row::Name and Holds_Text also serve the targets file, so a change to them shows there
 * too.
 */
#include "Scan_Output.h"
#include "Aligned_Columns.h"
#include "Ordered_Json.h"
#include <QJsonArray>
#include <algorithm>

namespace {

// The ids stand in only when maker and product are both empty: "Acme", "Cable" and serial A1 give
// "Acme Cable serial A1", while bare ids give "1a2b:3c4d serial A1". The result is empty when
// nothing is known, and Scan_Table then puts a dash.
QString Adapter_Text(const USB_Adapter& a)
{
    QStringList parts;
    for (const QString& part : {a.Manufacturer, a.Product})
        if (!part.isEmpty())
            parts << part;
    if (parts.isEmpty() && a.Known())
        parts << a.Vendor_Id + QLatin1Char(':') + a.Product_Id;
    if (!a.Serial.isEmpty())
        parts << QStringLiteral("serial ") + a.Serial;
    return parts.join(QLatin1Char(' '));
}

// Exists is tested before May_Open because a missing port also has May_Open false and would
// otherwise read "no: ...".
QString Access_Text(const Scan_Row& row)
{
    if (row.Target.Kind == Target_Kind::Ethernet)
        return {};
    if (!row.Port.Exists)
        return QStringLiteral("missing");
    return row.Port.May_Open ? QStringLiteral("yes") : QStringLiteral("no: ") + row.Port.Access_Problem;
}

// A failed probe reads "not asked (reason)" here, while the JSON says "failed" for the same row.
// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// one is added.
QString Answer_Text(const Scan_Row& row)
{
    if (!row.Probe)
        return QStringLiteral("not asked");
    switch (row.Probe->Answer) {
    case Probe_Answer::Boot_Loader:
        return QStringLiteral("boot loader");
    case Probe_Answer::Silent:
        return QStringLiteral("no answer");
    case Probe_Answer::Failed:
        break;
    }
    return QStringLiteral("not asked (%1)").arg(row.Probe->Reason);
}

// For a boot loader the cell tells either what it holds or why that could not be read; rows
// without such an answer get an empty cell.
QString Configuration_Text(const Scan_Row& row)
{
    if (!row.Probe || row.Probe->Answer != Probe_Answer::Boot_Loader)
        return {};
    return row.Probe->Has_Configuration ? Configuration_Summary(row.Probe->Configuration)
                                        : row.Probe->Configuration_Problem;
}

// The first test asks whether a comparison was made, the last one what it found. A boot loader
// that could not be compared shows "?", and a device that did not answer shows nothing.
QString Equal_Text(const Scan_Row& row)
{
    if (!row.Equal)
        return row.Probe && row.Probe->Answer == Probe_Answer::Boot_Loader ? QStringLiteral("?") : QString();
    return *row.Equal ? QStringLiteral("equal")
                      : QStringLiteral("differs: ") + row.Differences.join(QStringLiteral(", "));
}

// A default QJsonValue is null, so a script can tell an unknown value from a text.
QJsonValue Text_Or_Null(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// The object is put together by hand because QJsonObject sorts its keys, while here the members
// keep the order they were given in. Target "x" and probe "silent" give
// {"target":"x","probe":"silent"} and a line break.
QString Json_Line(const std::vector<std::pair<QString, QJsonValue>>& members)
{
    QStringList parts;
    for (const auto& [name, value] : members)
        parts << QString::fromUtf8(Compact_Json(name) + ':' + Compact_Json(value));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QStringLiteral("}\n");
}

// The kind decides which members exist. A serial row has the same keys each time, with null for
// what is unknown; an Ethernet row has none of the serial ones.
std::vector<std::pair<QString, QJsonValue>> Port_Members(const Scan_Row& row)
{
    if (row.Target.Kind == Target_Kind::Ethernet)
        return {{QStringLiteral("kind"), QStringLiteral("ethernet")},
                {QStringLiteral("address"), row.Target.Address},
                {QStringLiteral("boot_port"), int(row.Target.Boot_Port)}};
    const Scanned_Port& p = row.Port;
    const USB_Adapter& a = p.Identity.Adapter;
    return {{QStringLiteral("kind"), QStringLiteral("serial")},
            {QStringLiteral("port"), p.Path},
            {QStringLiteral("stable_names"), QJsonArray::fromStringList(p.Identity.Stable_Names)},
            {QStringLiteral("manufacturer"), Text_Or_Null(a.Manufacturer)},
            {QStringLiteral("product"), Text_Or_Null(a.Product)},
            {QStringLiteral("serial"), Text_Or_Null(a.Serial)},
            {QStringLiteral("vendor_id"), Text_Or_Null(a.Vendor_Id)},
            {QStringLiteral("product_id"), Text_Or_Null(a.Product_Id)},
            {QStringLiteral("exists"), p.Exists},
            {QStringLiteral("holders"), QJsonArray::fromStringList(p.Holders)},
            {QStringLiteral("may_open"), p.May_Open},
            {QStringLiteral("access_problem"), Text_Or_Null(p.Access_Problem)}};
}

// The list grows with what is known: one member if not asked, three if silent or failed, five for
// a boot loader, seven once it was compared. An unknown comparison leaves "equal" out instead of
// setting it to null.
std::vector<std::pair<QString, QJsonValue>> Probe_Members(const Scan_Row& row)
{
    if (!row.Probe)
        return {{QStringLiteral("probe"), QStringLiteral("not-asked")}};
    const Probe_Result& p = *row.Probe;
    std::vector<std::pair<QString, QJsonValue>> members{{QStringLiteral("probe"), Answer_Word(p.Answer)},
                                                        {QStringLiteral("reason"), Text_Or_Null(p.Reason)},
                                                        {QStringLiteral("detail"), Text_Or_Null(p.Detail)}};
    if (p.Answer != Probe_Answer::Boot_Loader)
        return members;
    members.push_back(
        {QStringLiteral("configuration"),
         p.Has_Configuration ? QJsonValue(Configuration_Summary(p.Configuration)) : QJsonValue()});
    members.push_back({QStringLiteral("configuration_problem"), Text_Or_Null(p.Configuration_Problem)});
    if (row.Equal) {
        members.push_back({QStringLiteral("equal"), *row.Equal});
        members.push_back({QStringLiteral("differences"), QJsonArray::fromStringList(row.Differences)});
    }
    return members;
}

} // namespace

// This text is the JSON "target" and the first field of a line in the targets file, so changing it
// changes both formats.
QString Scan_Row::Name() const
{
    if (Target.Kind == Target_Kind::Ethernet)
        return Target.Text;
    return Port.Identity.Stable_Or(Port.Path);
}

// Targets_Text calls this only for boot loaders; for other answers both texts of the probe are
// empty. An empty equal adds nothing.
QString Holds_Text(const Probe_Result& probe, std::optional<bool> equal)
{
    QString text =
        probe.Has_Configuration ? Configuration_Summary(probe.Configuration) : probe.Configuration_Problem;
    if (equal)
        text += *equal ? QStringLiteral("; holds the configuration")
                       : QStringLiteral("; differs from the configuration");
    return text;
}

// Header and rows test the same two flags, so each row has as many cells as the header: five,
// seven with probed, eight with compared as well. A new column has to go into both at the same
// place.
QString Scan_Table(const std::vector<Scan_Row>& rows, bool probed, bool compared)
{
    QStringList header{QStringLiteral("PORT"), QStringLiteral("STABLE NAME"), QStringLiteral("ADAPTER"),
                       QStringLiteral("HELD BY"), QStringLiteral("MAY OPEN")};
    if (probed)
        header << QStringLiteral("ANSWER") << QStringLiteral("CONFIGURATION");
    if (compared)
        header << QStringLiteral("PROJECT");
    std::vector<QStringList> table{header};
    for (const Scan_Row& row : rows) {
        const bool serial = row.Target.Kind == Target_Kind::Serial;
        // Only the first stable name fits the table; the JSON lists them all.
        QStringList cells{serial ? row.Port.Path : row.Target.Text,
                          serial ? row.Port.Identity.Stable_Names.value(0, QStringLiteral("-"))
                                 : QStringLiteral("-"),
                          serial ? Adapter_Text(row.Port.Identity.Adapter) : QStringLiteral("Ethernet"),
                          serial && !row.Port.Holders.isEmpty() ? row.Port.Holders.join(QStringLiteral(", "))
                                                                : QStringLiteral("-"),
                          serial ? Access_Text(row) : QStringLiteral("-")};
        // Cell 2 is the adapter, so this index moves if a column is put in before it.
        if (cells[2].isEmpty())
            cells[2] = QStringLiteral("-");
        if (probed)
            cells << Answer_Text(row) << Configuration_Text(row);
        if (compared)
            cells << Equal_Text(row);
        table.push_back(cells);
    }
    return Aligned_Columns(table);
}

// Without --probe the probe members are missing altogether, which differs from "not-asked" in a
// scan that did probe. No rows give an empty text.
QString Scan_Json(const std::vector<Scan_Row>& rows, bool probed)
{
    QString text;
    for (const Scan_Row& row : rows) {
        std::vector<std::pair<QString, QJsonValue>> members{{QStringLiteral("target"), row.Name()}};
        for (auto& m : Port_Members(row))
            members.push_back(m);
        if (probed)
            for (auto& m : Probe_Members(row))
                members.push_back(m);
        text += Json_Line(members);
    }
    return text;
}
