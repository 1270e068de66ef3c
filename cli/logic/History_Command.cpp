/*
 * Turns the arguments of one call into an output format and a journal filter, picks the journal
 * and prints the runs that match. Run_History drives it in a fixed order: parse, check format and
 * filter, choose the journal, open it, query, print. Mistakes in the options therefore end the
 * call before a journal is touched; the ID given to --show is the exception and is read only once
 * the journal is open. Functions that can fail hand back a Result, and Run_History or Show_One
 * turns it into a message and an exit status.
 */
#include "History_Command.h"
#include "Cli_Arguments.h"
#include "Exit_Codes.h"
#include "History_Output.h"
#include "Journal_Database.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Shared by each failure past the command line: a journal that cannot be chosen, opened or
// queried, and an ID that Find_One does not deliver.
constexpr int Exit_Journal_Unreadable = 1;

// Printed as it stands. The options here repeat the names in History_Options, and the JSON keys
// repeat those of Fields_Of in the same order, so a change to one belongs in the other too.
const char Help_Text[] = R"(Usage: plexor history [OPTION]...
  or:  plexor history --show ID
List the device runs recorded in the journal, newest first: every update,
verify and read that plexor, the serial updater and LanFlash ran (so every
update started from the configurator), with its start and end, station,
user, program, target, configuration, firmware and image checksums, bytes
written and outcome. A run that never ended (a crash, a power loss) shows
as "unfinished".

Filters (all given must hold):
      --since TIME       runs started at TIME or later
      --until TIME       runs started before TIME (a date alone: up to
                         the end of that day)
  -t, --target NAME      runs of a device: its port's stable name
                         (/dev/serial/by-id/...) or its last part, a port
                         path, its adapter's serial number, or its IPv4
                         address; may be repeated
  -P, --project NAME     runs that wrote the configuration NAME
      --failed           runs that ended with another outcome than ok
      --unfinished       runs that started and never ended
  -n, --limit N          the newest N runs only
TIME is YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS] or YYYY-MM-DDTHH:MM[:SS], local
time unless it ends in Z or an offset (+01:00).

Output:
      --show ID          one run in full
      --table            a table (the default on a terminal)
      --json             one JSON object a line (the default otherwise):
                         {"id","started","ended","station","user",
                         "program","program_version","target",
                         "adapter_serial","operation","configuration",
                         "firmware_file","firmware_sha256","image_sha256",
                         "bytes_written","outcome","detail"}, times in UTC
      --csv              comma-separated values with a header line
      --journal WHERE    the journal to read: a SQLite file, or
                         postgresql://USER@HOST[:PORT]/DATABASE (default:
                         History.ini's Database in the data folder, else
                         History.sqlite there)
  -h, --help             display this help and exit

The journal: every program that runs devices records each run before its
first byte goes out and completes the record at its end. By default the
record is a SQLite file, History.sqlite in the data folder (see 'plexor
--help'). Stations of a line share one PostgreSQL database when the data
folder's History.ini names it:
  [Journal]
  Database=postgresql://USER@HOST[:PORT]/DATABASE
(or plexor's --journal option). The password is never part of that text:
libpq takes it from ~/.pgpass, PGPASSFILE or PGPASSWORD, or History.ini
gives it as Password= when only its owner may read the file. A journal
that cannot be written never stops or fails a run: the run says so once
on standard error and in its JSON summary ("journal").

Exit status: 0 listed (also when no run matches); 1 the journal cannot
be read, or holds no run ID; 2 wrong command line.
)";

// Each row gives the long name, the short letter (a null QChar where there is none) and whether a
// value follows. The long names are also the keys that Has, Last and All look up below, so
// renaming one here alone would leave its lookup without a match.
const std::vector<Option_Rule> History_Options = {
    {QStringLiteral("since"), QChar(), true},
    {QStringLiteral("until"), QChar(), true},
    {QStringLiteral("target"), QLatin1Char('t'), true},
    {QStringLiteral("project"), QLatin1Char('P'), true},
    {QStringLiteral("failed"), QChar(), false},
    {QStringLiteral("unfinished"), QChar(), false},
    {QStringLiteral("limit"), QLatin1Char('n'), true},
    {QStringLiteral("show"), QChar(), true},
    {QStringLiteral("table"), QChar(), false},
    {QStringLiteral("json"), QChar(), false},
    {QStringLiteral("csv"), QChar(), false},
    {QStringLiteral("journal"), QChar(), true},
};

// An option that names a format wins over the terminal: --json on a terminal still gives JSON.
// Without one, a terminal gets the table and a pipe or file gets JSON.
Result<History_Format> Format_Of(const Parsed_Arguments& a, bool terminal)
{
    // Each format adds 0 or 1, so --json with --csv makes 2 and is refused instead of one silently
    // winning.
    const int asked = int(a.Has(QStringLiteral("table"))) + int(a.Has(QStringLiteral("json")))
                      + int(a.Has(QStringLiteral("csv")));
    if (asked > 1)
        return Fail(QStringLiteral("give one of --table, --json and --csv"));
    if (a.Has(QStringLiteral("csv")))
        return History_Format::Csv;
    if (a.Has(QStringLiteral("json")))
        return History_Format::Json;
    if (a.Has(QStringLiteral("table")) || terminal)
        return History_Format::Table;
    return History_Format::Json;
}

// Reads 64 bits first so that a number too large for int is refused rather than cut off:
// 3000000000 parses but is above 2147483647. Negative numbers and empty text fail as well; 0
// passes.
Result<int> Count_Of(const QString& text, const QString& option)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 0 || n > std::numeric_limits<int>::max())
        return Fail(QStringLiteral("--%1 takes a number, not '%2'").arg(option, text));
    return int(n);
}

// Collects the filter options without touching the journal. The first value that cannot be read
// ends it with a message that names the option.
Result<Journal_Filter> Filter_Of(const Parsed_Arguments& a)
{
    Journal_Filter filter;
    // Pairs each option with the member it fills, so both bounds share one parse and one error
    // text. The third value tells History_Time whether a date alone means the start or the end of
    // that day.
    for (const auto& [option, field, until] : {std::tuple{QStringLiteral("since"), &filter.Since, false},
                                               std::tuple{QStringLiteral("until"), &filter.Until, true}}) {
        if (!a.Has(option))
            continue;
        const Result<QDateTime> time = History_Time(a.Last(option), until);
        if (!time)
            return Fail(QStringLiteral("--%1: %2").arg(option, time.Error_Message()));
        *field = time.Value();
    }
    // One --target may add up to three spellings, since the journal may hold the run under another
    // name than the one typed.
    for (const QString& target : a.All(QStringLiteral("target"))) {
        filter.Targets << target;
        // Text with a slash is already a path, and text with a dot may be an IPv4 address, so
        // neither gets the /dev/ form.
        if (!target.contains(QLatin1Char('/')) && !target.contains(QLatin1Char('.')))
            filter.Targets << QStringLiteral("/dev/") + target; // "ttyUSB0" as the commands take it
        // canonicalFilePath follows links, so a by-id name also finds runs recorded under the port
        // it points to at this moment. It is empty when the device is not plugged in, and then
        // only the spellings added above remain. For "ttyUSB0" it usually gives /dev/ttyUSB0,
        // which is already in the list and is not added twice.
        const QString resolved =
            QFileInfo(target.contains(QLatin1Char('/')) ? target : QStringLiteral("/dev/") + target)
                .canonicalFilePath();
        if (!resolved.isEmpty() && !filter.Targets.contains(resolved))
            filter.Targets << resolved;
    }
    filter.Configuration = a.Last(QStringLiteral("project"));
    filter.Failed = a.Has(QStringLiteral("failed"));
    filter.Unfinished = a.Has(QStringLiteral("unfinished"));
    // Tested first because Count_Of refuses empty text; without this a call with no --limit could
    // fail.
    if (a.Has(QStringLiteral("limit"))) {
        const Result<int> limit = Count_Of(a.Last(QStringLiteral("limit")), QStringLiteral("limit"));
        if (!limit)
            return Fail(limit.Error_Message());
        filter.Limit = limit.Value();
    }
    return filter;
}

// A SQLite journal that does not exist yet holds no run: reading it must
// not make one.
bool Nothing_Recorded(const Journal_Place& place)
{
    // Only a SQLite journal is a file that can be looked for this way; for other kinds the answer
    // is false and Open has to find out.
    return place.What == Journal_Place::Kind::Sqlite && !QFileInfo::exists(place.Sqlite_Path);
}

// With no records the table and the CSV still carry their header line, while JSON is empty text.
// JSON is returned after the switch so that the function ends in a return whatever the value.
QString Shown(const std::vector<Journal_Record>& records, History_Format format)
{
    switch (format) {
    case History_Format::Table:
        return History_Table(records);
    case History_Format::Csv:
        return History_Csv(records);
    case History_Format::Json:
        break;
    }
    return History_Json(records);
}

// Needs db to be open already. The ID alone picks the run; the filter options play no part here.
int Show_One(Journal_Database& db, const Parsed_Arguments& a, History_Format format,
             const Cli_Context& context)
{
    bool ok = false;
    const qint64 id = a.Last(QStringLiteral("show")).toLongLong(&ok);
    if (!ok)
        return Usage_Error(
            context, QStringLiteral("history"),
            QStringLiteral("--show takes a run's number, not '%1'").arg(a.Last(QStringLiteral("show"))));
    const Result<Journal_Record> record = db.Find_One(id);
    if (!record) {
        Tell_Error(context, record.Error_Message());
        return Exit_Journal_Unreadable;
    }
    // A single run in table form is shown as one field a line, since the wide table leaves out
    // fields such as the checksums. JSON and CSV use the list functions with a list of one, so a
    // script reads the same layout either way.
    context.Out(format == History_Format::Table ? History_Full(record.Value())
                                                : Shown({record.Value()}, format));
    return Exit_OK;
}

} // namespace

// Gives the bound to compare start times with. The until flag matters only for a date alone; a
// text with a clock time is taken as it stands.
Result<QDateTime> History_Time(const QString& text, bool until)
{
    static const QRegularExpression date_only(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern checks only the shape: 2024-02-30 gets this far and is refused by isValid.
    if (date_only.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return Fail(QStringLiteral("'%1' is no date").arg(text));
        // The upper bound is exclusive, so --until 2024-05-31 becomes 2024-06-01 00:00 and the
        // whole of the 31st counts. The same date for --since stays at 2024-05-31 00:00.
        return QDateTime(until ? date.addDays(1) : date, QTime(0, 0), Qt::LocalTime);
    }
    QString iso = text;
    // Replaces every space, so a doubled or trailing one leaves an extra T and fails the shape
    // below.
    iso.replace(QLatin1Char(' '), QLatin1Char('T'));
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}:\\d{2})?$"));
    // The shape limits which forms are taken, and the parse then refuses values out of range such
    // as month 13. Text with no Z or offset is read as local time.
    QDateTime time =
        shape.match(iso).hasMatch() ? QDateTime::fromString(iso, Qt::ISODateWithMs) : QDateTime();
    if (!time.isValid())
        return Fail(QStringLiteral("'%1' is no time (YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS])").arg(text));
    return time;
}

QString History_Help()
{
    return QString::fromUtf8(Help_Text);
}

int Run_History(const QStringList& args, const Cli_Context& context)
{
    const QString command = QStringLiteral("history");
    const Result<Parsed_Arguments> parsed = Parse_Arguments(args, History_Options);
    if (!parsed)
        return Usage_Error(context, command, parsed.Error_Message());
    const Parsed_Arguments& a = parsed.Value();
    if (!a.Operands.isEmpty())
        return Usage_Error(context, command, QStringLiteral("unexpected '%1'").arg(a.Operands.first()));
    const Result<History_Format> format = Format_Of(a, context.Terminal);
    const Result<Journal_Filter> filter = Filter_Of(a);
    // Both are worked out before the test; when both are wrong, the format's message is the one
    // shown.
    if (!format || !filter)
        return Usage_Error(context, command, !format ? format.Error_Message() : filter.Error_Message());
    const Result<Journal_Place> place =
        Choose_Journal_Place(context.Data_Dir, a.Last(QStringLiteral("journal")));
    if (!place) {
        Tell_Error(context, place.Error_Message());
        return Exit_Journal_Unreadable;
    }
    // Prints an empty listing with status 0 and never reaches Open. An empty listing would not
    // answer a question about one ID, so --show goes on.
    if (Nothing_Recorded(place.Value()) && !a.Has(QStringLiteral("show"))) {
        context.Out(Shown({}, format.Value()));
        return Exit_OK;
    }
    Journal_Database db;
    if (const Result<void> open = db.Open(place.Value()); !open) {
        Tell_Error(context, open.Error_Message());
        return Exit_Journal_Unreadable;
    }
    if (a.Has(QStringLiteral("show")))
        return Show_One(db, a, format.Value(), context);
    // No match is no error: the list is then empty and the status stays 0.
    const Result<std::vector<Journal_Record>> records = db.Find(filter.Value());
    if (!records) {
        Tell_Error(context, records.Error_Message());
        return Exit_Journal_Unreadable;
    }
    context.Out(Shown(records.Value(), format.Value()));
    return Exit_OK;
}
