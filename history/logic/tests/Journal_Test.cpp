// The journal against the real databases: SQLite in a temporary folder and
// a PostgreSQL server that the test starts. Both must keep the same
// records and answer the same filters.
#include "Journal_Database.h"
#include "Journal_Schema.h"
#include "Postgres_Server.h"
#include "Sql_Run_Journal.h"
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// The parameter of the Journal fixture: each TEST_P body below runs once per value, and SetUp
// turns the value into the place that the test hands to its journals.
enum class Backend
{
    Sqlite,
    Postgresql
};

// Fixed times in UTC, so the order of records depends on the minute a test gives and not on the
// clock or time zone of the machine. At(5) is 08:05; minute must stay within 0 to 59, or the time
// is invalid.
QDateTime At(int minute)
{
    return QDateTime(QDate(2026, 12, 18), QTime(8, minute), Qt::UTC);
}

// A run as it stands when it begins: the end time, outcome, byte count and detail stay at their
// defaults until Ended fills them, and a test sets the adapter serial itself.
Run_Entry Entry(const QString& target, const QString& configuration, int minute)
{
    Run_Entry e;
    e.Started = At(minute);
    e.Station = QStringLiteral("line-3");
    e.User = QStringLiteral("anna");
    e.Program = QStringLiteral("plexor");
    e.Program_Version = QStringLiteral("2.100");
    e.Target = target;
    e.Operation = QStringLiteral("update");
    e.Configuration = configuration;
    e.Firmware_File = QStringLiteral("sim48270.sim");
    // Two characters repeated 32 times give 64, the length of a SHA-256 in hexadecimal. The two
    // sums differ, so a mix-up of their columns would show when the fields are compared.
    e.Firmware_Sha256 = QStringLiteral("ab").repeated(32);
    e.Image_Sha256 = QStringLiteral("0f").repeated(32);
    return e;
}

// Works on a copy, so the caller's entry stays as it was begun. A run started at 08:05:00 ends at
// 08:05:40; any outcome but "ok" also gets a detail text.
Run_Entry Ended(Run_Entry e, const QString& outcome, qint64 bytes = 131072 + 384)
{
    e.Ended = e.Started.addSecs(40);
    e.Outcome = outcome;
    e.Bytes_Written = bytes;
    e.Detail = outcome == QLatin1String("ok") ? QString()
                                              : QStringLiteral("configuration: the device never answered");
    return e;
}

// GoogleTest builds a new fixture for each test and backend, so each starts with an empty journal
// of its own and may count all records in it.
class Journal : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Sqlite) {
            Where.Sqlite_Path = Folder.path() + QStringLiteral("/History.sqlite");
            return;
        }
        Server = std::make_unique<Postgres_Server>();
        // Asked before Running, so a machine without the server's package skips the test instead
        // of failing it. Both macros return from SetUp, and the test body is then not run.
        if (Server->Package_Missing())
            GTEST_SKIP() << Server->Problem_Text().toStdString();
        ASSERT_TRUE(Server->Running()) << Server->Problem_Text().toStdString();
        Where = Parse_Journal_Place(Server->Connection()).Value();
    }

    // Reads through a connection of its own, so it sees what was stored and not what a journal
    // object remembers. The ids keep the order of Find, which lets the comparisons check the
    // sorting too. An error gives an empty list but is also recorded as a failure, so a test
    // expecting no ids cannot pass by it.
    std::vector<qint64> Ids(const Journal_Filter& filter)
    {
        Journal_Database db;
        EXPECT_TRUE(db.Open(Where));
        const Result<std::vector<Journal_Record>> found = db.Find(filter);
        EXPECT_TRUE(found) << found.Error_Message().toStdString();
        std::vector<qint64> ids;
        for (const Journal_Record& r : found.Value_Or({}))
            ids.push_back(r.Id);
        return ids;
    }

    QTemporaryDir Folder;
    // Null for SQLite. As a member it outlives the journals and connections that a test body
    // declares.
    std::unique_ptr<Postgres_Server> Server;
    Journal_Place Where;
};

// A run shows as started and unfinished from Begin on, and whole after
// Finish: every field comes back as it was given.
TEST_P(Journal, Keeps_A_Run_From_Start_To_End)
{
    Sql_Run_Journal journal(Where);
    Run_Entry entry = Entry(QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0"),
                            QStringLiteral("line1"), 5);
    entry.Adapter_Serial = QStringLiteral("A50285BI");
    const Result<qint64> id = journal.Begin(entry);
    ASSERT_TRUE(id) << id.Error_Message().toStdString();

    Journal_Filter unfinished;
    unfinished.Unfinished = true;
    EXPECT_EQ(Ids(unfinished), std::vector<qint64>{id.Value()});

    const Run_Entry done = Ended(entry, QStringLiteral("ok"));
    ASSERT_TRUE(journal.Finish(id.Value(), done));
    EXPECT_TRUE(Ids(unfinished).empty());

    Journal_Database db;
    ASSERT_TRUE(db.Open(Where));
    const Result<Journal_Record> back = db.Find_One(id.Value());
    ASSERT_TRUE(back) << back.Error_Message().toStdString();
    const Run_Entry& e = back.Value().Entry;
    // The times are compared as QDateTime, which asks for the same moment, not the same text.
    EXPECT_EQ(e.Started, done.Started);
    EXPECT_EQ(e.Ended, done.Ended);
    // Both lists must name the fields in the same order. A new text field of a run has to go into
    // both, or this test does not cover it.
    const QStringList got{
        e.Station,        e.User,      e.Program,       e.Program_Version, e.Target,
        e.Adapter_Serial, e.Operation, e.Configuration, e.Firmware_File,   e.Firmware_Sha256,
        e.Image_Sha256,   e.Outcome,   e.Detail};
    const QStringList want{
        done.Station,        done.User,      done.Program,       done.Program_Version, done.Target,
        done.Adapter_Serial, done.Operation, done.Configuration, done.Firmware_File,   done.Firmware_Sha256,
        done.Image_Sha256,   done.Outcome,   done.Detail};
    EXPECT_EQ(got, want);
    EXPECT_EQ(e.Bytes_Written, done.Bytes_Written);
    // Only one run was recorded, so this id does not exist: the lookup must fail, not return an
    // empty record.
    EXPECT_FALSE(db.Find_One(id.Value() + 1000));
}

// Each filter alone and together, newest first.
TEST_P(Journal, Filters_Newest_First)
{
    Sql_Run_Journal journal(Where);
    const QString by_id = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");
    std::vector<qint64> id;
    // Stores the id of each run at the position given by the numbers at the right below. An empty
    // outcome skips Finish and leaves the run unfinished, as with number 3.
    auto add = [&](Run_Entry e, const QString& outcome) {
        const Result<qint64> begun = journal.Begin(e);
        ASSERT_TRUE(begun) << begun.Error_Message().toStdString();
        id.push_back(begun.Value());
        if (!outcome.isEmpty())
            ASSERT_TRUE(journal.Finish(begun.Value(), Ended(e, outcome)));
    };
    Run_Entry serial = Entry(by_id, QStringLiteral("line1"), 1);
    serial.Adapter_Serial = QStringLiteral("A50285BI");
    add(serial, QStringLiteral("ok"));                                                                    // 0
    add(Entry(QStringLiteral("10.0.0.21"), QStringLiteral("line1"), 2), QStringLiteral("silent-device")); // 1
    add(Entry(QStringLiteral("10.0.0.22"), QStringLiteral("line2"), 3), QStringLiteral("ok"));            // 2
    add(Entry(QStringLiteral("10.0.0.21"), QStringLiteral("line2"), 4), QString());                       // 3
    // The same device and serial again at a later time, so runs 0 and 4 differ in start and
    // outcome only.
    serial.Started = At(5);
    add(serial, QStringLiteral("read-back-differs"));                                            // 4
    add(Entry(QStringLiteral("/dev/ttyS0"), QStringLiteral("100%_x"), 6), QStringLiteral("ok")); // 5

    auto filter = [](auto change) {
        Journal_Filter f;
        change(f);
        return f;
    };
    using V = std::vector<qint64>;
    EXPECT_EQ(Ids({}), (V{id[5], id[4], id[3], id[2], id[1], id[0]}));
    // Since is inclusive and Until exclusive: minutes 2 and 3 match, which are runs 1 and 2, while
    // run 3 at minute 4 is left out.
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) { f.Since = At(2), f.Until = At(4); })), (V{id[2], id[1]}));
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) { f.Targets = {QStringLiteral("10.0.0.21")}; })),
              (V{id[3], id[1]}));
    // This and the next two filters name one adapter in three ways, by full path, by the last part
    // of the path and by serial number; each must find runs 0 and 4.
    EXPECT_EQ(Ids(filter([&](Journal_Filter& f) { f.Targets = {by_id}; })), (V{id[4], id[0]}));
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) {
                  f.Targets = {QStringLiteral("usb-FTDI_FT232R_A50285BI-if00-port0")};
              })),
              (V{id[4], id[0]}));
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) { f.Targets = {QStringLiteral("A50285BI")}; })),
              (V{id[4], id[0]}));
    // Several targets widen the search: a run matches when one of them fits.
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) {
                  f.Targets = {QStringLiteral("ttyS0"), QStringLiteral("10.0.0.22")};
              })),
              (V{id[5], id[2]}));
    // A wildcard of LIKE in a name matches only itself.
    EXPECT_TRUE(Ids(filter([](Journal_Filter& f) { f.Targets = {QStringLiteral("%")}; })).empty());
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) { f.Configuration = QStringLiteral("line2"); })),
              (V{id[3], id[2]}));
    // Failed means ended with an outcome other than "ok", so the unfinished run 3 is not among
    // them.
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) { f.Failed = true; })), (V{id[4], id[1]}));
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) { f.Unfinished = true; })), (V{id[3]}));
    // Different conditions narrow each other: run 0 also has "line1" but ended well, so it drops
    // out.
    EXPECT_EQ(
        Ids(filter([](Journal_Filter& f) { f.Failed = true, f.Configuration = QStringLiteral("line1"); })),
        (V{id[4], id[1]}));
    // The limit applies after sorting, so the two newest remain.
    EXPECT_EQ(Ids(filter([](Journal_Filter& f) { f.Limit = 2; })), (V{id[5], id[4]}));
}

// 64 devices of one program and 64 of another write at once: every run is
// recorded whole, none is lost to a busy database.
TEST_P(Journal, Parallel_Runs_Lose_No_Record)
{
    constexpr int Devices = 64;
    // Each object stands for one program and is shared by 64 threads, so calls on the same object
    // overlap as well as calls from the two objects.
    Sql_Run_Journal first(Where), second(Where);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < 2 * Devices; ++i)
        threads.emplace_back([&, i] {
            Run_Journal& journal = i % 2 ? second : first;
            // Every run gets its own target: i = 5 goes to the second journal as 10.0.1.5.
            const Run_Entry e =
                Entry(QStringLiteral("10.0.%1.%2").arg(i % 2).arg(i), QStringLiteral("line1"), 0);
            const Result<qint64> id = journal.Begin(e);
            // Finish is reached only with a valid id, since the test for a failed Begin comes
            // first.
            if (!id || !journal.Finish(id.Value(), Ended(e, QStringLiteral("ok"))))
                ++failures;
        });
    // The threads use the journals and the counter by reference, so all must end before the
    // results are read and those locals go away.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // An empty filter must return all 128 runs, so a default limit below that would fail here.
    EXPECT_EQ(Ids({}).size(), size_t(2 * Devices));
    Journal_Filter unfinished;
    unfinished.Unfinished = true;
    EXPECT_TRUE(Ids(unfinished).empty());
}

// Opening again keeps what was recorded; a journal of a newer version is
// left alone and said so.
TEST_P(Journal, Schema_Is_Kept_And_A_Newer_One_Refused)
{
    {
        Sql_Run_Journal journal(Where);
        ASSERT_TRUE(journal.Begin(Entry(QStringLiteral("10.0.0.1"), QStringLiteral("a"), 1)));
    }
    EXPECT_EQ(Ids({}).size(), 1u);
    // Change the stored version through a plain connection of the test's own.
    QSqlDatabase raw = QSqlDatabase::addDatabase(GetParam() == Backend::Sqlite ? QStringLiteral("QSQLITE")
                                                                               : QStringLiteral("QPSQL"),
                                                 QStringLiteral("raw"));
    if (GetParam() == Backend::Sqlite) {
        raw.setDatabaseName(Where.Sqlite_Path);
    } else {
        raw.setHostName(Where.Host), raw.setPort(Where.Port), raw.setUserName(Where.User);
        raw.setDatabaseName(Where.Database);
    }
    ASSERT_TRUE(raw.open());
    // One above the current version is the smallest that counts as newer. The query is a
    // temporary, so it is gone before the connection is closed and removed.
    ASSERT_TRUE(QSqlQuery(raw).exec(
        QStringLiteral("UPDATE journal_schema SET version = %1").arg(Journal_Schema_Version + 1)));
    raw.close();
    // Drops the last handle to the connection; removeDatabase would otherwise warn that it is
    // still in use.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    Sql_Run_Journal newer(Where);
    const Result<qint64> refused = newer.Begin(Entry(QStringLiteral("10.0.0.2"), QStringLiteral("a"), 2));
    ASSERT_FALSE(refused);
    // indexOf gives -1 when the words are absent, so the message must keep this phrase.
    EXPECT_NE(refused.Error_Message().indexOf(QStringLiteral("newer program")), -1)
        << refused.Error_Message().toStdString();
}

// A journal that cannot be reached fails each call with why, at once.
TEST_P(Journal, Unreachable_Journal_Says_Why)
{
    Journal_Place nowhere = Where;
    // SQLite creates a missing file but not a missing folder. For PostgreSQL, a host that begins
    // with a slash is a folder of Unix sockets, so the attempt fails without waiting on a network.
    if (GetParam() == Backend::Sqlite)
        nowhere.Sqlite_Path = Folder.path() + QStringLiteral("/missing/History.sqlite");
    else
        nowhere.Host = Folder.path(); // no server listens there
    Sql_Run_Journal journal(nowhere);
    const Result<qint64> begun = journal.Begin(Entry(QStringLiteral("10.0.0.1"), QStringLiteral("a"), 1));
    ASSERT_FALSE(begun);
    EXPECT_NE(begun.Error_Message().indexOf(QStringLiteral("cannot open the journal")), -1)
        << begun.Error_Message().toStdString();
    // The same object is asked again after its failed Begin: Finish must report failure too.
    EXPECT_FALSE(journal.Finish(1, Entry(QStringLiteral("10.0.0.1"), QStringLiteral("a"), 1)));
}

INSTANTIATE_TEST_SUITE_P(Backends, Journal, testing::Values(Backend::Sqlite, Backend::Postgresql),
                         [](const testing::TestParamInfo<Backend>& info) {
                             // Names the backend in the test's name, as in
                             // Backends/Journal.Filters_Newest_First/Sqlite, where the default
                             // would be a bare index. Names must be unique and free of spaces and
                             // dashes.
                             return info.param == Backend::Sqlite ? std::string("Sqlite")
                                                                  : std::string("Postgresql");
                         });

} // namespace
