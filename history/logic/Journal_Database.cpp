/*
 * Keeps the journal of device runs in a SQL database, SQLite or PostgreSQL, and reads it back.
 * Open has to succeed first; then Insert stores a run and returns its id, Complete fills in the
 * end under that id, and Find and Find_One read rows through Select. Texts that repeat are stored
 * once in journal_texts, and a run's row names them by id, which the joins turn back into text.
 * Both writes go through In_Transaction, which also decides when newly stored text ids may be
 * remembered. The order of Text_Columns ties statements, bound values and result positions
 * together.
 */
#include "Journal_Database.h"
#include "Journal_Schema.h"
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <atomic>

namespace {

// The runs' columns that name a text of journal_texts, in this order.
const QStringList Text_Columns = {
    QStringLiteral("station"),         QStringLiteral("user_name"),     QStringLiteral("program"),
    QStringLiteral("program_version"), QStringLiteral("target"),        QStringLiteral("adapter_serial"),
    QStringLiteral("operation"),       QStringLiteral("configuration"), QStringLiteral("firmware_file"),
    QStringLiteral("outcome"),
};

// PostgreSQL waits this long for a server before a run goes on unrecorded.
constexpr int Connect_Timeout_S = 5;

// The order must be that of Text_Columns, because Insert and Complete pair the two by position:
// index 4 is the target in both. A new text column has to be added there, here and in Set_Texts.
QStringList Texts_Of(const Run_Entry& e)
{
    return {e.Station,        e.User,      e.Program,       e.Program_Version, e.Target,
            e.Adapter_Serial, e.Operation, e.Configuration, e.Firmware_File,   e.Outcome};
}

// The reverse of Texts_Of, in the same order. The index is not checked against the fields, so the
// list may hold at most ten texts.
void Set_Texts(Run_Entry& e, const QStringList& texts)
{
    QString* fields[] = {&e.Station,        &e.User,      &e.Program,       &e.Program_Version, &e.Target,
                         &e.Adapter_Serial, &e.Operation, &e.Configuration, &e.Firmware_File,   &e.Outcome};
    for (int i = 0; i < texts.size(); ++i)
        *fields[i] = texts[i];
}

// Times are stored as milliseconds since the epoch. An invalid time becomes a NULL, and a run
// without an end is found as unfinished by exactly that.
QVariant Time_Value(const QDateTime& time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

QDateTime Time_Of(const QVariant& value)
{
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

// Stores the digest as raw bytes, half the length of its hex form: 64 digits become 32 bytes. An
// empty digest becomes NULL and reads back as empty.
QVariant Sha_Value(const QString& hex)
{
    return hex.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                         : QVariant(QByteArray::fromHex(hex.toLatin1()));
}

QVariant Optional_Text(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// Fixes the positions that Record_Of reads: 0 to 2 for the id and the times, 3 to 12 for the ten
// texts, 13 to 16 for the rest.
QString Select_Columns()
{
    QString columns = QStringLiteral("r.id, r.started, r.ended");
    for (int i = 0; i < Text_Columns.size(); ++i)
        columns += QStringLiteral(", t%1.text").arg(i);
    return columns + QStringLiteral(", r.firmware_sha256, r.image_sha256, r.bytes_written, r.detail");
}

// Adds one join for each text column; index 4 gives "LEFT JOIN journal_texts t4 ON t4.id =
// r.target". It must be a LEFT JOIN, since an empty text is stored as a NULL id and an inner join
// would drop the whole run.
QString Select_Joins()
{
    QString joins = QStringLiteral(" FROM journal_runs r");
    for (int i = 0; i < Text_Columns.size(); ++i)
        joins += QStringLiteral(" LEFT JOIN journal_texts t%1 ON t%1.id = r.%2").arg(i).arg(Text_Columns[i]);
    return joins;
}

Journal_Record Record_Of(const QSqlQuery& q)
{
    Journal_Record record;
    record.Id = q.value(0).toLongLong();
    Run_Entry& e = record.Entry;
    e.Started = Time_Of(q.value(1));
    e.Ended = Time_Of(q.value(2));
    QStringList texts;
    for (int i = 0; i < Text_Columns.size(); ++i)
        texts << q.value(3 + i).toString();
    Set_Texts(e, texts);
    // The first position after the texts, 3 + 10 = 13.
    const int rest = 3 + int(Text_Columns.size());
    e.Firmware_Sha256 = QString::fromLatin1(q.value(rest).toByteArray().toHex());
    e.Image_Sha256 = QString::fromLatin1(q.value(rest + 1).toByteArray().toHex());
    e.Bytes_Written = q.value(rest + 2).toLongLong();
    e.Detail = q.value(rest + 3).toString();
    return record;
}

// A LIKE pattern that matches text literally.
QString Like_Literal(QString text)
{
    // The backslash has to go first; done later, it would double the ones added for % and _. So
    // a_b becomes a\_b.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

Failure Query_Failure(const QString& what, const QSqlQuery& q)
{
    return Fail(QStringLiteral("%1: %2").arg(what, q.lastError().text()));
}

} // namespace

// Qt keeps connections by name, and adding a name again replaces the older connection. The atomic
// counter gives each object in the process a name of its own.
Journal_Database::Journal_Database()
{
    static std::atomic<int> count{0};
    Name = QStringLiteral("plexor-journal-%1").arg(++count);
}

Journal_Database::~Journal_Database()
{
    if (Db.isValid())
        Db.close();
    // The handle must be let go before the connection is removed, or Qt finds it still in use. The
    // queries are local to their methods, so none is left by now.
    Db = QSqlDatabase();
    QSqlDatabase::removeDatabase(Name);
}

namespace {

// Switching a new database to the log needs it to itself for a moment, and
// SQLite answers a second program doing the same with "busy" at once,
// without waiting: so the switch is tried again for the busy time-out.
Result<void> Switch_To_Log(QSqlDatabase& db)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        Result<void> set = Execute(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        // The time is checked after a try, so there is at least one. Any error is retried, not
        // only a busy one, and the last one is returned.
        if (set || waited.elapsed() >= Journal_Busy_Ms)
            return set;
        QThread::msleep(10);
    }
}

} // namespace

Result<void> Journal_Database::Open(const Journal_Place& place)
{
    const bool pg = place.What == Journal_Place::Kind::Postgresql;
    Db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), Name);
    // An invalid handle here means that Qt could not load the driver.
    if (!Db.isValid())
        return Fail(QStringLiteral("Qt's %1 driver is not installed (Debian package %2)")
                        .arg(pg ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                             pg ? QStringLiteral("libqt6sql6-psql") : QStringLiteral("libqt6sql6-sqlite")));
    if (pg) {
        Db.setHostName(place.Host);
        Db.setPort(place.Port);
        Db.setDatabaseName(place.Database);
        Db.setUserName(place.User);
        Db.setPassword(place.Password);
        QString options = place.Connect_Options;
        // A time-out given in the options wins. Otherwise one is appended after a semicolon:
        // "sslmode=require" becomes "sslmode=require;connect_timeout=5".
        if (!options.contains(QLatin1String("connect_timeout=")))
            options += (options.isEmpty() ? QString() : QStringLiteral(";"))
                       + QStringLiteral("connect_timeout=%1").arg(Connect_Timeout_S);
        Db.setConnectOptions(options);
    } else {
        Db.setDatabaseName(place.Sqlite_Path);
        Db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Journal_Busy_Ms));
    }
    if (!Db.open())
        return Fail(
            QStringLiteral("cannot open the journal %1: %2").arg(place.Shown(), Db.lastError().text()));
    if (!pg) {
        // The log lets readers and one writer go on at once.
        if (Result<void> set = Switch_To_Log(Db); !set)
            return set;
        if (Result<void> set = Sync(true); !set)
            return set;
    }
    if (Result<void> prepared = Prepare_Journal_Schema(Db); !prepared)
        return Fail(QStringLiteral("journal %1: %2").arg(place.Shown(), prepared.Error_Message()));
    return {};
}

// Gives the id of a text, storing it if it is new. It belongs inside In_Transaction, which keeps
// or drops the ids noted in New_Texts. An empty text gets a NULL id and no row.
Result<QVariant> Journal_Database::Text_Id(const QString& text)
{
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::LongLong));
    if (const auto known = Known_Texts.constFind(text); known != Known_Texts.constEnd())
        return QVariant(*known);
    if (const auto found = New_Texts.constFind(text); found != New_Texts.constEnd())
        return QVariant(*found);
    QSqlQuery q(Db);
    q.prepare(QStringLiteral("INSERT INTO journal_texts (text) VALUES (?) ON CONFLICT (text) DO NOTHING"));
    q.addBindValue(text);
    if (!q.exec())
        return Query_Failure(QStringLiteral("cannot store a text in the journal"), q);
    // An insert that meets an existing text does nothing and returns no id, so the id is looked up
    // separately, whoever stored the text.
    q.prepare(QStringLiteral("SELECT id FROM journal_texts WHERE text = ?"));
    q.addBindValue(text);
    if (!q.exec() || !q.next())
        return Query_Failure(QStringLiteral("cannot find a text in the journal"), q);
    const qint64 id = q.value(0).toLongLong();
    New_Texts.insert(text, id);
    return QVariant(id);
}

// Runs the work between BEGIN and COMMIT, and rolls back if either the work or the commit fails.
// The caller gets that first error, not the result of the rollback.
Result<void> Journal_Database::In_Transaction(const std::function<Result<void>()>& work)
{
    New_Texts.clear();
    // IMMEDIATE takes SQLite's write lock at the start, so waiting for another writer happens here
    // and not halfway through the work.
    const QString begin = Is_Postgresql(Db) ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    if (Result<void> begun = Execute(Db, begin); !begun)
        return begun;
    Result<void> done = work();
    if (done)
        done = Execute(Db, QStringLiteral("COMMIT"));
    if (!done) {
        (void)Execute(Db, QStringLiteral("ROLLBACK"));
        // The rows behind these ids were rolled back. Remembering them would let later runs refer
        // to texts that do not exist.
        New_Texts.clear();
        return done;
    }
    Known_Texts.insert(New_Texts);
    New_Texts.clear();
    return {};
}

// Chooses whether SQLite syncs its log at each commit. Callers do this before BEGIN, because
// SQLite does not change the setting inside a transaction. PostgreSQL is left as it is.
Result<void> Journal_Database::Sync(bool durable)
{
    if (Is_Postgresql(Db) || Durable == durable)
        return {};
    Durable = durable;
    return Execute(Db, durable ? QStringLiteral("PRAGMA synchronous=FULL")
                               : QStringLiteral("PRAGMA synchronous=NORMAL"));
}

Result<qint64> Journal_Database::Insert(const Run_Entry& entry)
{
    // A run's start reaches the disk before its first byte goes out, so
    // that a power loss leaves it "started".
    if (Result<void> synced = Sync(true); !synced)
        return Fail(synced.Error_Message());
    qint64 id = 0;
    const Result<void> done = In_Transaction([&]() -> Result<void> {
        QVariantList values{Time_Value(entry.Started), Time_Value(entry.Ended)};
        for (const QString& text : Texts_Of(entry)) {
            const Result<QVariant> text_id = Text_Id(text);
            if (!text_id)
                return Fail(text_id.Error_Message());
            values << text_id.Value();
        }
        values << Sha_Value(entry.Firmware_Sha256) << Sha_Value(entry.Image_Sha256) << entry.Bytes_Written
               << Optional_Text(entry.Detail);
        // Local to the work, so the statement is finished before In_Transaction commits; SQLite
        // refuses to commit while a writing statement is still open.
        QSqlQuery q(Db);
        // The marks must match the values in number and order: two times, ten texts and four more,
        // so 2 + 14 = 16.
        q.prepare(
            QStringLiteral("INSERT INTO journal_runs (started, ended, %1, firmware_sha256, image_sha256, "
                           "bytes_written, detail) VALUES (?, ?%2) RETURNING id")
                .arg(Text_Columns.join(QStringLiteral(", ")),
                     QStringLiteral(", ?").repeated(int(Text_Columns.size()) + 4)));
        for (const QVariant& value : values)
            q.addBindValue(value);
        if (!q.exec() || !q.next())
            return Query_Failure(QStringLiteral("cannot record the run"), q);
        id = q.value(0).toLongLong();
        return {};
    });
    if (!done)
        return Fail(done.Error_Message());
    return id;
}

Result<void> Journal_Database::Complete(qint64 id, const Run_Entry& entry)
{
    // The end may wait for the log's next sync: lost to a power loss, the
    // run shows as unfinished, which is what the loss left it.
    if (Result<void> synced = Sync(false); !synced)
        return synced;
    return In_Transaction([&]() -> Result<void> {
        // The start time is not among the columns set, so the one stored by Insert stays.
        QStringList sets{QStringLiteral("ended = ?")};
        QVariantList values{Time_Value(entry.Ended)};
        const QStringList texts = Texts_Of(entry);
        for (int i = 0; i < Text_Columns.size(); ++i) {
            const Result<QVariant> text_id = Text_Id(texts[i]);
            if (!text_id)
                return Fail(text_id.Error_Message());
            sets << Text_Columns[i] + QStringLiteral(" = ?");
            values << text_id.Value();
        }
        sets << QStringLiteral("firmware_sha256 = ?") << QStringLiteral("image_sha256 = ?")
             << QStringLiteral("bytes_written = ?") << QStringLiteral("detail = ?");
        // The id comes last, as its mark stands in the WHERE clause behind all the columns.
        values << Sha_Value(entry.Firmware_Sha256) << Sha_Value(entry.Image_Sha256) << entry.Bytes_Written
               << Optional_Text(entry.Detail) << id;
        QSqlQuery q(Db);
        q.prepare(
            QStringLiteral("UPDATE journal_runs SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))));
        for (const QVariant& value : values)
            q.addBindValue(value);
        if (!q.exec())
            return Query_Failure(QStringLiteral("cannot complete the record of run %1").arg(id), q);
        // An update that matches no row is no SQL error, so an unknown id is caught here, and the
        // failure rolls back the texts stored for it.
        if (q.numRowsAffected() != 1)
            return Fail(QStringLiteral("the journal holds no run %1 to complete").arg(id));
        return {};
    });
}

// The where and tail texts go into the statement as they are, so data belongs in values, in the
// order of the question marks.
Result<std::vector<Journal_Record>> Journal_Database::Select(const QString& where, const QVariantList& values,
                                                             const QString& tail)
{
    QSqlQuery q(Db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + Select_Columns() + Select_Joins() + where + tail);
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        return Query_Failure(QStringLiteral("cannot read the journal"), q);
    std::vector<Journal_Record> records;
    while (q.next())
        records.push_back(Record_Of(q));
    return records;
}

Result<std::vector<Journal_Record>> Journal_Database::Find(const Journal_Filter& filter)
{
    QStringList conditions;
    QVariantList values;
    // Since is included and Until is not, so two ranges that meet at a time do not both return a
    // run that started then.
    if (filter.Since.isValid())
        conditions << QStringLiteral("r.started >= ?"), values << filter.Since.toMSecsSinceEpoch();
    if (filter.Until.isValid())
        conditions << QStringLiteral("r.started < ?"), values << filter.Until.toMSecsSinceEpoch();
    if (!filter.Targets.isEmpty()) {
        // Three targets give "?, ?, ?, ", and dropping the last two characters leaves "?, ?, ?".
        const QString marks = QStringLiteral("?, ").repeated(int(filter.Targets.size())).chopped(2);
        QStringList suffixes;
        // The targets are bound three times, in the order of the marks below: the exact texts, the
        // endings, then the adapter serials. Two targets thus bind six values.
        for (const QString& target : filter.Targets)
            values << target;
        // The slash in front makes ttyUSB0 match /dev/ttyUSB0 but not a longer name that merely
        // ends the same way.
        for (const QString& target : filter.Targets)
            suffixes << QStringLiteral("text LIKE ? ESCAPE '\\'"),
                values << QLatin1Char('%') + Like_Literal(QLatin1Char('/') + target);
        for (const QString& target : filter.Targets)
            values << target;
        conditions << QStringLiteral(
                          "(r.target IN (SELECT id FROM journal_texts WHERE text IN (%1) OR %2) "
                          "OR r.adapter_serial IN (SELECT id FROM journal_texts WHERE text IN (%1)))")
                          .arg(marks, suffixes.join(QStringLiteral(" OR ")));
    }
    if (!filter.Configuration.isEmpty())
        conditions << QStringLiteral("r.configuration IN (SELECT id FROM journal_texts WHERE text = ?)"),
            values << filter.Configuration;
    // A finished run without an outcome counts as failed. If no run has stored "ok" yet, the inner
    // SELECT gives NULL, and a comparison with NULL would match nothing; the -1 prevents that.
    if (filter.Failed)
        conditions << QStringLiteral("r.ended IS NOT NULL AND (r.outcome IS NULL OR r.outcome <> "
                                     "COALESCE((SELECT id FROM journal_texts WHERE text = 'ok'), -1))");
    if (filter.Unfinished)
        conditions << QStringLiteral("r.ended IS NULL");
    const QString where = conditions.isEmpty()
                              ? QString()
                              : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Newest first; the id settles the order of runs that started in the same millisecond.
    QString tail = QStringLiteral(" ORDER BY r.started DESC, r.id DESC");
    // A negative limit means no limit, while 0 returns no rows.
    if (filter.Limit >= 0)
        tail += QStringLiteral(" LIMIT %1").arg(filter.Limit);
    return Select(where, values, tail);
}

Result<Journal_Record> Journal_Database::Find_One(qint64 id)
{
    const Result<std::vector<Journal_Record>> found =
        Select(QStringLiteral(" WHERE r.id = ?"), {id}, QString());
    if (!found)
        return Fail(found.Error_Message());
    // No match is an error here, whereas Find returns an empty list.
    if (found.Value().empty())
        return Fail(QStringLiteral("the journal holds no run %1").arg(id));
    return found.Value().front();
}
