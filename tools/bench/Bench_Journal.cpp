// What the journal of device runs costs: the time recording adds to one
// run, 64 runs of each of several programs at once, and `plexor history
// --target X` over a million recorded runs, with the bytes a run takes.
//
//   bench_journal <portable folder> [records]
#include "Journal_Database.h"
#include "Journal_Schema.h"
#include "Sql_Run_Journal.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Number of different devices the runs are spread over. Entry repeats its target and adapter
// serial with this period, and Fill derives text ids from it, so both must use the same value.
constexpr int Targets = 1000;

// The same n gives the same run apart from Started, which is the current time. Targets repeat
// every 1000 and configurations every 20, while the image hash is n itself in hex and so differs
// per run: Entry(1007) has adapter serial A5001007 % 1000 = A5000007, configuration line7 and a
// hash ending in 3ef.
Run_Entry Entry(int n)
{
    Run_Entry e;
    e.Started = QDateTime::currentDateTimeUtc();
    e.Station = QStringLiteral("line-3-station-2");
    e.User = QStringLiteral("operator");
    e.Program = QStringLiteral("plexor");
    e.Program_Version = QStringLiteral("2.100");
    e.Target = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5%1-if00-port0")
                   .arg(n % Targets, 6, 10, QLatin1Char('0'));
    e.Adapter_Serial = QStringLiteral("A5%1").arg(n % Targets, 6, 10, QLatin1Char('0'));
    e.Operation = QStringLiteral("update");
    e.Configuration = QStringLiteral("line%1").arg(n % 20);
    e.Firmware_File = QStringLiteral("sim48270.sim");
    e.Firmware_Sha256 = QStringLiteral("9f").repeated(32);
    e.Image_Sha256 = QString::number(n, 16).rightJustified(64, QLatin1Char('0'));
    return e;
}

// Works on its own copy of the entry and places the end 41 s after the start, so no benchmark has
// to wait for a run to last that long.
Run_Entry Ended(Run_Entry e)
{
    e.Ended = e.Started.addSecs(41);
    e.Bytes_Written = 131456;
    e.Outcome = QStringLiteral("ok");
    return e;
}

double Ms(qint64 ns)
{
    return ns / 1e6;
}

// Begin and Finish of one run after the connection is made, many times.
void Recording_Cost(const Journal_Place& place)
{
    Sql_Run_Journal journal(place);
    QElapsedTimer first;
    first.start();
    // Timed apart from the loop below, because this first Begin also pays for the connection and
    // would distort the figures of the later runs.
    const Result<qint64> opened = journal.Begin(Entry(0));
    const qint64 first_ns = first.nsecsElapsed();
    if (!opened || !journal.Finish(opened.Value(), Ended(Entry(0))))
        std::printf("recording failed\n");
    std::vector<qint64> costs;
    for (int i = 1; i <= 200; ++i) {
        QElapsedTimer t;
        t.start();
        const Result<qint64> id = journal.Begin(Entry(i));
        if (id)
            (void)journal.Finish(id.Value(), Ended(Entry(i)));
        costs.push_back(t.nsecsElapsed());
    }
    // The percentiles are read by position, so the costs must be sorted first: of 200 values the
    // median is at index 100, the 95th percentile at index 190 and the maximum at the end.
    std::sort(costs.begin(), costs.end());
    std::printf("recording one run (Begin + Finish), 200 runs: median %.2f ms, 95th %.2f ms, max %.2f ms; "
                "the first run of a program (connection and schema check) %.2f ms\n",
                Ms(costs[costs.size() / 2]), Ms(costs[costs.size() * 95 / 100]), Ms(costs.back()),
                Ms(first_ns));
}

// In a child process: 64 runs at once, each on a thread of its own.
int Parallel_Child(const QString& path)
{
    Journal_Place place;
    place.Sqlite_Path = path;
    // One journal object serves all 64 threads, so this measures sharing within a program as well
    // as between programs.
    Sql_Run_Journal journal(place);
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 64; ++i)
        threads.emplace_back([&, i] {
            // A thread adds at most one failure: when Begin fails, Finish is not tried, as there
            // is no id to finish.
            const Result<qint64> id = journal.Begin(Entry(i));
            if (!id || !journal.Finish(id.Value(), Ended(Entry(i))))
                ++failed;
        });
    // All threads must be joined before the count is read and before the journal they hold by
    // reference goes out of scope.
    for (std::thread& t : threads)
        t.join();
    // Becomes the exit code of the child. At most 64, it fits the 8 bits that Unix keeps of an
    // exit code.
    return failed.load();
}

// Starts this same executable four times with --parallel-child on one database file, then counts
// what they left there: 4 x 64 = 256 records when no run is lost.
void Parallel_Programs(const QString& self, const QString& folder)
{
    const QString path = folder + QStringLiteral("/parallel.sqlite");
    constexpr int Programs = 4;
    QElapsedTimer t;
    t.start();
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < Programs; ++p) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(self, {QStringLiteral("--parallel-child"), path});
    }
    // Waiting begins only once all children are started, otherwise they would run one after
    // another. A child that does not finish in 120 s counts as 64 failures, as if all its runs had
    // failed.
    int failed = 0;
    for (auto& child : children)
        failed += child->waitForFinished(120000) ? child->exitCode() : 64;
    // Taken before the database is opened for counting, so it covers the children's start-up and
    // runs but not the queries below.
    const qint64 elapsed = t.elapsed();
    Journal_Place place;
    place.Sqlite_Path = path;
    Journal_Database db;
    (void)db.Open(place);
    const auto all = db.Find({});
    Journal_Filter unfinished;
    unfinished.Unfinished = true;
    const auto open = db.Find(unfinished);
    std::printf(
        "%d programs x 64 parallel runs: %zu records, %zu unfinished, %d failed calls, %lld ms in all\n",
        Programs, all ? all.Value().size() : 0, open ? open.Value().size() : 0, failed, elapsed);
}

// A million runs written in large transactions, as years of a line would leave them.
bool Fill(const Journal_Place& place, int records)
{
    {
        // Opening through Journal_Database puts the tables in place that the plain SQL below
        // inserts into. The block ends this connection before the raw one opens.
        Journal_Database db;
        if (!db.Open(place))
            return false;
    }
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    raw.setDatabaseName(place.Sqlite_Path);
    if (!raw.open())
        return false;
    QSqlQuery q(raw);
    // One transaction holds the whole fill; without it SQLite would commit every insert
    // separately, which is far slower.
    q.exec(QStringLiteral("BEGIN"));
    // The order matters: the run insert below names these texts by the ids 1 to 7, counting on ids
    // given from 1 in order of insertion.
    const QStringList texts{QStringLiteral("line-3-station-2"),
                            QStringLiteral("operator"),
                            QStringLiteral("plexor"),
                            QStringLiteral("2.100"),
                            QStringLiteral("update"),
                            QStringLiteral("sim48270.sim"),
                            QStringLiteral("ok")};
    for (const QString& text : texts) {
        q.prepare(QStringLiteral("INSERT INTO journal_texts (text) VALUES (?)"));
        q.addBindValue(text);
        q.exec();
    }
    // Each device takes two ids, target then serial, starting at 8: device 0 has 8 and 9, device 7
    // has 22 and 23.
    for (int n = 0; n < Targets; ++n)
        for (const QString& text : {Entry(n).Target, Entry(n).Adapter_Serial}) {
            q.prepare(QStringLiteral("INSERT INTO journal_texts (text) VALUES (?)"));
            q.addBindValue(text);
            q.exec();
        }
    // The configurations follow the 2000 device texts, so line0 has id 2008 and line19 has id
    // 2027.
    for (int c = 0; c < 20; ++c)
        q.exec(QStringLiteral("INSERT INTO journal_texts (text) VALUES ('line%1')").arg(c));
    // Prepared once and bound anew for each run. The values must be added in the order of the
    // question marks; the fixed numbers are text ids, except 131456, the bytes written.
    q.prepare(QStringLiteral(
        "INSERT INTO journal_runs (started, ended, station, user_name, program, program_version, target, "
        "adapter_serial, operation, configuration, firmware_file, firmware_sha256, image_sha256, "
        "bytes_written, "
        "outcome) VALUES (?, ?, 1, 2, 3, 4, ?, ?, 5, ?, 6, ?, ?, 131456, 7)"));
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const QByteArray firmware = QByteArray::fromHex(QByteArray("9f").repeated(32));
    for (int n = 0; n < records; ++n) {
        // One run a minute, so a million runs span about 694 days. The product is made in 64 bits
        // because an int would overflow from n = 35792.
        const qint64 started = start + qint64(n) * 60000;
        q.addBindValue(started);
        q.addBindValue(started + 41000);
        // For n = 1007 the three ids are 22, 23 and 2015: the target and serial of device 7, and
        // line7.
        q.addBindValue(8 + 2 * (n % Targets));
        q.addBindValue(9 + 2 * (n % Targets));
        q.addBindValue(8 + 2 * Targets + n % 20);
        q.addBindValue(firmware);
        // Stored as 32 raw bytes, half the length of the 64 hex digits.
        q.addBindValue(QByteArray::fromHex(Entry(n).Image_Sha256.toLatin1()));
        if (!q.exec())
            return false;
    }
    q.exec(QStringLiteral("COMMIT"));
    raw.close();
    return true;
}

void Million_Records(const QString& portable, const QString& folder, int records)
{
    Journal_Place place;
    place.Sqlite_Path = folder + QStringLiteral("/million.sqlite");
    QElapsedTimer fill;
    fill.start();
    if (!Fill(place, records)) {
        std::printf("filling the journal failed\n");
        return;
    }
    // Done here and not in Fill, because a connection may only be removed once the QSqlDatabase
    // and QSqlQuery objects using it are gone.
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    const qint64 fill_ms = fill.elapsed();
    QProcess checkpoint;
    // The write-ahead log can hold pages not yet moved into the main file, so it counts too; a
    // file that does not exist has size 0.
    const double bytes = QFileInfo(place.Sqlite_Path).size() + QFileInfo(place.Sqlite_Path + "-wal").size();
    std::printf("%d records written in %lld ms; the database holds %.0f bytes: %.1f bytes a run\n", records,
                fill_ms, bytes, bytes / records);
    // Three ways to name device 7: the full path, the last part of that path and the adapter
    // serial. Fill stores the first and last as texts, but not the bare link name. With a million
    // records, 1000 runs belong to this device.
    for (const QString& target :
         {Entry(7).Target, QStringLiteral("usb-FTDI_FT232R_USB_UART_A5000007-if00-port0"),
          Entry(7).Adapter_Serial}) {
        std::vector<qint64> times;
        int lines = 0;
        for (int i = 0; i < 5; ++i) {
            QProcess history;
            QElapsedTimer t;
            // The clock starts before the process does, so program start-up is part of the figure.
            t.start();
            history.start(portable + QStringLiteral("/plexor"),
                          {QStringLiteral("history"), QStringLiteral("--journal"), place.Sqlite_Path,
                           QStringLiteral("--target"), target, QStringLiteral("--json")});
            history.waitForFinished(60000);
            times.push_back(t.elapsed());
            lines = int(history.readAllStandardOutput().count('\n'));
        }
        // After sorting the five times, index 2 is the median, 0 the best and 4 the worst.
        std::sort(times.begin(), times.end());
        std::printf("plexor history --target %s: %d runs listed, whole program median %lld ms (best %lld, "
                    "worst %lld)\n",
                    qPrintable(target), lines, times[2], times[0], times[4]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the normal arguments are read, since Parallel_Programs starts this same
    // program. The text is compared as well as the count, because a folder with a record count
    // also gives argc 3.
    if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--parallel-child"))
        return Parallel_Child(QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_journal <portable folder> [records]\n");
        return 2;
    }
    const int records = argc > 2 ? std::atoi(argv[2]) : 1000000;
    // The databases are written below the current directory, so its disk is the one measured; the
    // folder is removed when main ends.
    QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench-journal-XXXXXX"));
    Journal_Place place;
    place.Sqlite_Path = folder.path() + QStringLiteral("/History.sqlite");
    Recording_Cost(place);
    Parallel_Programs(QCoreApplication::applicationFilePath(), folder.path());
    Million_Records(QString::fromLocal8Bit(argv[1]), folder.path(), records);
    return 0;
}
