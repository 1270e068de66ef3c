/*
 * Turns journal records into text and leaves the printing to the caller. JSON, CSV and the full
 * view all draw on Fields_Of, which keeps their field names and order alike; the table picks its
 * own shorter set of columns. JSON and CSV give times in UTC for programs, the table and the full
 * view in local time for people. In all of them a run without a valid end time has the outcome
 * "unfinished".
 */
#include "History_Output.h"
#include "Aligned_Columns.h"
#include "Ordered_Json.h"
#include <QJsonValue>
#include <QStringList>
#include <algorithm>

namespace {

// The name serves as JSON key, CSV heading and label in the full view.
struct Field
{
    QString Name;
    QJsonValue Value; // null where unknown
};

// Empty text counts as unknown, so it becomes null in JSON and an empty cell in CSV.
QJsonValue Text_Or_Null(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// History_Full reads this text back with the same ISO format, so the two must change together.
QJsonValue Time_Or_Null(const QDateTime& time)
{
    return time.isValid() ? QJsonValue(time.toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}

// Every field of a run, in the order every format shows them.
std::vector<Field> Fields_Of(const Journal_Record& r)
{
    const Run_Entry& e = r.Entry;
    // The end time decides the outcome: without a valid one the stored Outcome is ignored. The ID
    // and the byte count are numbers even when 0, never null.
    return {
        {QStringLiteral("id"), QJsonValue(r.Id)},
        {QStringLiteral("started"), Time_Or_Null(e.Started)},
        {QStringLiteral("ended"), Time_Or_Null(e.Ended)},
        {QStringLiteral("station"), Text_Or_Null(e.Station)},
        {QStringLiteral("user"), Text_Or_Null(e.User)},
        {QStringLiteral("program"), Text_Or_Null(e.Program)},
        {QStringLiteral("program_version"), Text_Or_Null(e.Program_Version)},
        {QStringLiteral("target"), Text_Or_Null(e.Target)},
        {QStringLiteral("adapter_serial"), Text_Or_Null(e.Adapter_Serial)},
        {QStringLiteral("operation"), Text_Or_Null(e.Operation)},
        {QStringLiteral("configuration"), Text_Or_Null(e.Configuration)},
        {QStringLiteral("firmware_file"), Text_Or_Null(e.Firmware_File)},
        {QStringLiteral("firmware_sha256"), Text_Or_Null(e.Firmware_Sha256)},
        {QStringLiteral("image_sha256"), Text_Or_Null(e.Image_Sha256)},
        {QStringLiteral("bytes_written"), QJsonValue(e.Bytes_Written)},
        {QStringLiteral("outcome"),
         e.Ended.isValid() ? Text_Or_Null(e.Outcome) : QJsonValue(QStringLiteral("unfinished"))},
        {QStringLiteral("detail"), Text_Or_Null(e.Detail)},
    };
}

// Strings lose their JSON quotes here and null becomes empty; a number such as 4096 keeps its JSON
// spelling.
QString Plain(const QJsonValue& value)
{
    if (value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    return QString::fromUtf8(Compact_Json(value));
}

QString Duration_Text(const Run_Entry& e)
{
    if (!e.Ended.isValid())
        return QStringLiteral("-");
    const qint64 ms = e.Started.msecsTo(e.Ended);
    // Below ten seconds one decimal is kept, so 9940 ms gives "9.9 s". From there on whole seconds
    // are cut, not rounded: 12700 ms gives "12 s".
    return ms < 10000 ? QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 1)
                      : QStringLiteral("%1 s").arg(ms / 1000);
}

QString Csv_Field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Doubles inner quotes and wraps the whole, so a,"b" becomes "a,""b""". The text is copied
    // first because replace changes the string it is called on.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

} // namespace

QString Local_Time_Text(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString History_Table(const std::vector<Journal_Record>& records)
{
    // The cells pushed below must keep the order of these headings.
    std::vector<QStringList> rows{
        {QStringLiteral("ID"), QStringLiteral("STARTED"), QStringLiteral("TOOK"), QStringLiteral("STATION"),
         QStringLiteral("USER"), QStringLiteral("PROGRAM"), QStringLiteral("OPERATION"),
         QStringLiteral("TARGET"), QStringLiteral("CONFIGURATION"), QStringLiteral("OUTCOME")}};
    for (const Journal_Record& r : records) {
        const Run_Entry& e = r.Entry;
        rows.push_back({QString::number(r.Id), Local_Time_Text(e.Started), Duration_Text(e), e.Station,
                        e.User, e.Program, e.Operation, e.Target, e.Configuration,
                        e.Ended.isValid() ? e.Outcome : QStringLiteral("unfinished")});
    }
    return Aligned_Columns(rows);
}

// Joins the members by hand because a QJsonObject would sort its keys and lose the order of
// Fields_Of. Names and values both pass through Compact_Json for their quoting. No records give
// empty text.
QString History_Json(const std::vector<Journal_Record>& records)
{
    QString text;
    for (const Journal_Record& r : records) {
        QStringList members;
        for (const Field& f : Fields_Of(r))
            members << QString::fromUtf8(Compact_Json(f.Name)) + QLatin1Char(':')
                           + QString::fromUtf8(Compact_Json(f.Value));
        text += QLatin1Char('{') + members.join(QLatin1Char(',')) + QStringLiteral("}\n");
    }
    return text;
}

QString History_Csv(const std::vector<Journal_Record>& records)
{
    QStringList header;
    // A blank record is enough for the headings, since Fields_Of returns the same names whatever
    // the record holds. The header is therefore there even with no runs.
    for (const Field& f : Fields_Of(Journal_Record{}))
        header << f.Name;
    QString text = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const Journal_Record& r : records) {
        QStringList cells;
        for (const Field& f : Fields_Of(r))
            cells << Csv_Field(Plain(f.Value));
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return text;
}

QString History_Full(const Journal_Record& record)
{
    std::vector<QStringList> rows;
    for (const Field& f : Fields_Of(record)) {
        QString value = Plain(f.Value);
        // The two times arrive as UTC text and are turned back into local time to the second. A
        // missing time shows as "-", other unknown fields stay blank.
        if (f.Name == QLatin1String("started") || f.Name == QLatin1String("ended"))
            value = f.Value.isNull()
                        ? QStringLiteral("-")
                        : Local_Time_Text(QDateTime::fromString(f.Value.toString(), Qt::ISODateWithMs));
        rows.push_back({f.Name + QLatin1Char(':'), value});
    }
    return Aligned_Columns(rows);
}
