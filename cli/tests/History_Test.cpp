// plexor history over a journal the test fills: filters, the three
// formats, one run in full, and the same over a real PostgreSQL server.
#include "Cli_Fixture.h"
#include "History_Command.h"
#include "Journal_Place.h"
#include "Postgres_Server.h"
#include "Sql_Run_Journal.h"
#include <QJsonDocument>

namespace {

// A known set of runs is written straight through the journal class, and the history command is
// then judged by which ids it prints and in what order. The fixed start times and outcomes give
// each filter one right answer. The ids 1, 2 and 3 follow from the order in which Fill stores the
// runs in an empty journal, so reordering them changes nearly every expected list. The same data
// serves the default journal in the data folder and a PostgreSQL server named with --journal.
Run_Entry Run_At(const QString& target, const QString& configuration, int minute, const QString& outcome)
{
    Run_Entry e;
    e.Started = QDateTime(QDate(2026, 3, 5), QTime(9, minute), Qt::UTC);
    // An empty outcome leaves Ended invalid, and that is what makes Fill skip Finish for this run.
    if (!outcome.isEmpty())
        e.Ended = e.Started.addSecs(41);
    e.Station = QStringLiteral("bench-2");
    e.User = QStringLiteral("anna");
    e.Program = QStringLiteral("plexor");
    e.Program_Version = QStringLiteral("2.100");
    e.Target = target;
    e.Operation = QStringLiteral("update");
    e.Configuration = configuration;
    e.Firmware_File = QStringLiteral("sim48270.sim");
    // Two characters repeated 32 times give 64, the length of a SHA-256 in hex.
    e.Firmware_Sha256 = QStringLiteral("12").repeated(32);
    e.Image_Sha256 = QStringLiteral("34").repeated(32);
    e.Bytes_Written = outcome == QLatin1String("ok") ? 131456 : 0;
    e.Outcome = outcome;
    // The comma in this text is needed: it forces the CSV output to put the field in quotes.
    e.Detail =
        outcome == QLatin1String("silent-device") ? QStringLiteral("the device, never answered") : QString();
    return e;
}

// Three runs: one good, one failed, one never finished.
void Fill(Run_Journal& journal)
{
    for (const Run_Entry& e :
         {Run_At("/dev/serial/by-id/usb-FTDI_A1-if00-port0", "line1", 1, "ok"),
          Run_At("10.0.0.21", "line2", 2, "silent-device"), Run_At("10.0.0.21", "line1", 3, "")}) {
        // Begin stores the run and returns its id; Finish needs that id to complete the same
        // record. A run without an end time stays as Begin left it.
        const Result<qint64> id = journal.Begin(e);
        ASSERT_TRUE(id) << id.Error_Message().toStdString();
        if (e.Ended.isValid()) {
            ASSERT_TRUE(journal.Finish(id.Value(), e));
        }
    }
}

// A line that is not a JSON object gives id 0 and is not dropped, so stray output makes the
// comparison fail.
QList<qint64> Ids(const Cli_Result& run)
{
    QList<qint64> ids;
    for (const QString& line : run.Lines())
        ids << QJsonDocument::fromJson(line.toUtf8()).object().value("id").toInteger();
    return ids;
}

using History = Cli_Fixture;

TEST_F(History, Lists_Filters_And_Shows_In_Every_Format)
{
    {
        // The inner block destroys this journal object before the command opens the same journal
        // for itself.
        Sql_Run_Journal journal(Choose_Journal_Place(Dir.path()).Value());
        Fill(journal);
    }
    const Cli_Result all = Run_Cli({"history"}, Dir.path());
    ASSERT_EQ(all.Exit, 0) << all.Err.toStdString();
    // Newest first, the reverse of the order of storing.
    EXPECT_EQ(Ids(all), (QList<qint64>{3, 2, 1}));
    const QJsonObject newest = QJsonDocument::fromJson(all.Lines().first().toUtf8()).object();
    EXPECT_EQ(newest.value("outcome").toString(), "unfinished");
    // A default QJsonValue is null, which differs from the undefined value of an absent key; so
    // 'ended' must be present and null.
    EXPECT_EQ(newest.value("ended"), QJsonValue());
    EXPECT_EQ(newest.value("started").toString(), "2026-03-05T09:03:00.000Z");
    EXPECT_EQ(newest.value("image_sha256").toString(), QString("34").repeated(32));

    EXPECT_EQ(Ids(Run_Cli({"history", "--target", "10.0.0.21"}, Dir.path())), (QList<qint64>{3, 2}));
    // The stored target is the full /dev/serial/by-id path; its last part alone is enough to find
    // it.
    EXPECT_EQ(Ids(Run_Cli({"history", "-t", "usb-FTDI_A1-if00-port0"}, Dir.path())), (QList<qint64>{1}));
    EXPECT_EQ(Ids(Run_Cli({"history", "--project", "line1"}, Dir.path())), (QList<qint64>{3, 1}));
    // Run 3 has no outcome yet and does not count as failed.
    EXPECT_EQ(Ids(Run_Cli({"history", "--failed"}, Dir.path())), (QList<qint64>{2}));
    EXPECT_EQ(Ids(Run_Cli({"history", "--unfinished"}, Dir.path())), (QList<qint64>{3}));
    // The start is included and the end is not: the run at 09:02 is listed, the one at 09:03 is
    // left out.
    EXPECT_EQ(
        Ids(Run_Cli({"history", "--since", "2026-03-05T09:02Z", "--until", "2026-03-05T09:03Z"}, Dir.path())),
        (QList<qint64>{2}));
    EXPECT_EQ(Ids(Run_Cli({"history", "--until", "2026-03-04"}, Dir.path())), QList<qint64>{});

    const Cli_Result csv = Run_Cli({"history", "--csv", "--failed"}, Dir.path());
    // CSV lines end in CR LF; skipping empty parts drops the piece after the last line end, which
    // leaves the header and one row.
    const QStringList csv_lines = csv.Out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(csv_lines.size(), 2);
    EXPECT_TRUE(csv_lines[0].startsWith("id,started,ended,station,user,program,"));
    EXPECT_TRUE(csv_lines[1].endsWith(",silent-device,\"the device, never answered\""))
        << csv_lines[1].toStdString();

    const Cli_Result table = Run_Cli({"history", "--table"}, Dir.path());
    EXPECT_TRUE(table.Out.startsWith("ID")) << table.Out.toStdString();
    EXPECT_TRUE(table.Lines().value(1).contains("unfinished")) << table.Out.toStdString();

    const Cli_Result one = Run_Cli({"history", "--show", "2", "--table"}, Dir.path());
    ASSERT_EQ(one.Exit, 0);
    EXPECT_TRUE(one.Out.contains("detail:")) << one.Out.toStdString();
    EXPECT_TRUE(one.Out.contains("the device, never answered"));
    // An id that is not in the journal is an error, unlike a filter that matches nothing.
    EXPECT_EQ(Run_Cli({"history", "--show", "99"}, Dir.path()).Exit, 1);
}

TEST_F(History, No_Journal_Yet_Is_An_Empty_History_And_Makes_None)
{
    const Cli_Result run = Run_Cli({"history"}, Dir.path());
    EXPECT_EQ(run.Exit, 0);
    EXPECT_TRUE(run.Out.isEmpty());
    // Reading must not create the journal file as a side effect.
    EXPECT_FALSE(QFile::exists(Dir.filePath(Default_Journal_Name)));
}

TEST_F(History, Wrong_Options_Are_Refused)
{
    // The cases mix bad values, such as a 30th of February, with two formats at once, a stray word
    // and a connection whose password must not show up in the error text.
    for (const QStringList& args :
         {QStringList{"--since", "yesterday"}, QStringList{"--until", "2026-02-30"},
          QStringList{"--json", "--csv"}, QStringList{"--limit", "-1"}, QStringList{"--show", "x"},
          QStringList{"extra"}, QStringList{"--journal", "postgresql://u:pw@h/db"}}) {
        const Cli_Result run = Run_Cli(QStringList{"history"} + args, Dir.path());
        EXPECT_NE(run.Exit, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(run.Err.contains("pw@")) << run.Err.toStdString();
    }
}

TEST_F(History, The_Same_Over_PostgreSQL)
{
    Postgres_Server server;
    // Without the PostgreSQL package the test is skipped; a server that is installed but does not
    // run is a failure.
    if (server.Package_Missing())
        GTEST_SKIP() << server.Problem_Text().toStdString();
    ASSERT_TRUE(server.Running()) << server.Problem_Text().toStdString();
    {
        Sql_Run_Journal journal(Parse_Journal_Place(server.Connection()).Value());
        Fill(journal);
    }
    const Cli_Result run =
        Run_Cli({"history", "--journal", server.Connection(), "--target", "10.0.0.21"}, Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(Ids(run), (QList<qint64>{3, 2}));
    // With --journal naming the server, no journal file may appear in the data folder.
    EXPECT_FALSE(QFile::exists(Dir.filePath(Default_Journal_Name)));
}

} // namespace
