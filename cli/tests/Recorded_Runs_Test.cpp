// Every device run of plexor leaves its record in the journal: updates,
// verifies and reads, the good ones, the failed ones and the stopped ones;
// and a journal that cannot be written never fails a run.
#include "Cli_Fixture.h"
#include "Journal_Database.h"
#include "Postgres_Server.h"
#include "Sim_Helpers.h"
#include <QJsonDocument>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Runs go through the real command line against simulated devices, and the journal is afterwards
// opened separately to see what they left. Records returns the newest run first, so expected lists
// stand in reverse order of the runs. Run_Stopped is the variant that passes a stop flag into the
// run, where the program would otherwise learn of a signal; the flag is passed by address and must
// outlive the call.
Cli_Result Run_Stopped(const QStringList& args, const QString& data_dir, const std::atomic<int>& stop)
{
    Cli_Result result;
    Cli_Context context;
    context.Out = [&result](const QString& text) { result.Out += text; };
    context.Err = [&result](const QString& text) { result.Err += text; };
    context.Data_Dir = data_dir;
    context.Stop = &stop;
    result.Exit = Run_Plexor(args, context);
    return result;
}

std::vector<Journal_Record> Records(const Journal_Place& place)
{
    Journal_Database db;
    EXPECT_TRUE(db.Open(place));
    // The empty filter asks for all runs. A failed search becomes an empty list, which the
    // callers' size checks then catch.
    return db.Find({}).Value_Or({});
}

Journal_Place Data_Folder_Journal(const QString& data_dir)
{
    Journal_Place place;
    place.Sqlite_Path = data_dir + QLatin1Char('/') + Default_Journal_Name;
    return place;
}

using Recorded_Runs = Cli_Fixture;

TEST_F(Recorded_Runs, Update_Verify_Read_And_Failures_Each_Leave_A_Record)
{
    const QString project = Project("line1", Serial_Values());
    auto sim = Start_Sim();
    const QString port = sim->Port_Path();
    // The order of these runs matters: the expected table and the indexes 3 and 4 below are tied
    // to it.
    ASSERT_EQ(Run_Cli({"update", "--port", port, project}, Dir.path()).Exit, 0);
    ASSERT_EQ(Run_Cli({"verify", "--port", port, project}, Dir.path()).Exit, 0);
    ASSERT_EQ(Run_Cli({"read", "--port", port, Dir.filePath("back")}, Dir.path()).Exit, 0);
    // A port that does not exist ends with exit code 3, yet this run too must be recorded.
    ASSERT_EQ(Run_Cli({"update", "--port", Dir.filePath("no-such-port"), project}, Dir.path()).Exit, 3);
    Device_Sim_Options slow;
    slow.Program_Ms = 100; // a block a tenth of a second: the stop comes mid-write
    auto slow_sim = Start_Sim(slow);
    std::atomic<int> stop{0};
    // Another thread sets the flag after 300 ms, since the run blocks this one. At 100 ms a block,
    // only about three blocks can be written by then. No real signal is raised, so the test
    // process itself is not hit.
    std::thread signal([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = SIGTERM;
    });
    // EXPECT is needed here: a failing ASSERT would return before the join, and destroying a
    // thread that was not joined ends the whole test program. The exit code follows the shell's
    // rule, 128 plus the signal number, so 143 for SIGTERM.
    EXPECT_EQ(Run_Stopped({"update", "--port", slow_sim->Port_Path(), project}, Dir.path(), stop).Exit,
              128 + SIGTERM);
    signal.join();

    const std::vector<Journal_Record> records = Records(Data_Folder_Journal(Dir.path()));
    // Guards the indexing below, including the expected table, which has exactly five rows.
    ASSERT_EQ(records.size(), 5u);
    struct Expected
    {
        const char* Operation;
        const char* Outcome;
    };
    const Expected expected[] = {{"update", "interrupted"},
                                 {"update", "port-missing"},
                                 {"read", "ok"},
                                 {"verify", "ok"},
                                 {"update", "ok"}};
    for (size_t i = 0; i < records.size(); ++i) {
        const Run_Entry& e = records[i].Entry;
        EXPECT_EQ(e.Operation.toStdString(), expected[i].Operation) << i;
        EXPECT_EQ(e.Outcome.toStdString(), expected[i].Outcome) << i;
        // The interrupted run and the one without a port must be closed as well, not left
        // unfinished.
        EXPECT_TRUE(e.Ended.isValid()) << i;
        EXPECT_EQ(e.Program, "plexor");
        EXPECT_FALSE(e.Station.isEmpty());
        EXPECT_FALSE(e.User.isEmpty());
    }
    // The last record is the oldest, the first successful update.
    const Run_Entry& update = records[4].Entry;
    EXPECT_EQ(update.Target, port);
    EXPECT_EQ(update.Configuration, "line1");
    EXPECT_EQ(update.Firmware_File, "sim48270.sim");
    EXPECT_EQ(update.Firmware_Sha256.size(), 64);
    EXPECT_EQ(update.Image_Sha256.size(), 64);
    // A full update counts both parts it writes, the firmware and the project's bank.
    EXPECT_EQ(update.Bytes_Written, Serial_Firmware.size() + Bank_Of(project).size());
    // Record 3 is the verify, which compares and writes nothing.
    EXPECT_EQ(records[3].Entry.Bytes_Written, 0);
}

// Recording fails (its folder is gone): the update still writes the
// device and ends well, and says so once on stderr and in its summary.
TEST_F(Recorded_Runs, A_Journal_That_Cannot_Be_Written_Never_Fails_The_Run)
{
    const QString project = Project("line1", Serial_Values());
    auto first = Start_Sim();
    auto second = Start_Sim();
    // The folder 'gone' is never made, so the journal file cannot be created in it. Two devices
    // are used to show that the complaint is not repeated for each of them.
    const Cli_Result run = Run_Cli({"update", "--json", "--journal", Dir.filePath("gone/History.sqlite"),
                                    "--port", first->Port_Path(), "--port", second->Port_Path(), project},
                                   Dir.path());
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err.count("plexor: journal: "), 1) << run.Err.toStdString();
    const QJsonArray devices = run.Summary().value("devices").toArray();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_TRUE(devices.at(0).toObject().value("journal").toString().contains("cannot open the journal"))
        << run.Out.toStdString();
    // The section is cut to the bank's length before comparing, so bytes after the bank do not
    // matter.
    EXPECT_EQ(first->Section(1).left(Bank_Of(project).size()), Bank_Of(project));
}

TEST_F(Recorded_Runs, The_Same_Into_PostgreSQL)
{
    Postgres_Server server;
    if (server.Package_Missing())
        GTEST_SKIP() << server.Problem_Text().toStdString();
    ASSERT_TRUE(server.Running()) << server.Problem_Text().toStdString();
    const QString project = Project("line1", Serial_Values());
    auto sim = Start_Sim();
    const Cli_Result run = Run_Cli(
        {"update", "--journal", server.Connection(), "--port", sim->Port_Path(), project}, Dir.path());
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    // With a journal that works, stderr must not mention it at all.
    EXPECT_FALSE(run.Err.contains("journal")) << run.Err.toStdString();
    const std::vector<Journal_Record> records = Records(Parse_Journal_Place(server.Connection()).Value());
    // One update must leave one record: Begin and Finish of a run may not end up as two rows.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Entry.Outcome, "ok");
    EXPECT_EQ(records[0].Entry.Configuration, "line1");
    EXPECT_FALSE(QFile::exists(Dir.filePath(Default_Journal_Name)));
}

} // namespace
