// The real program against the simulated device: the outcome of every
// stage as the program prints it, the reason for a port that cannot be
// used, the exit status, and the device's memory checked against the
// files, so that every "OK" is really in the device.
#include "Device_Sim_Runner.h"
#include "Exit_Codes.h"
#include "Link_Timing.h"
#include "Sequence_Fixture.h"
#include "Tarm_SER_Worker.h"
#include "Updater_Process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int Sequence_Timeout_Ms = 120000;
constexpr uint32_t Section0_First = 0x04000;
constexpr uint32_t Section1_First = 0x24000;

// What a section must hold after the run.
enum class Expect_Memory
{
    Untouched,
    Holds_File,
    Differs_From_File
};

// The port handed to the program.
enum class Port_Kind
{
    Device,       // the simulated device's port
    Missing,      // a path where nothing is
    Regular_File, // a file that is no serial port
    Held,         // the device's port, locked by another program
    No_Permission // a device this user may not open
};

struct E2E_Case
{
    const char* name;
    QStringList flags;
    bool firmware_present = true;
    bool project_present = true;
    Port_Kind port = Port_Kind::Device;
    int64_t corrupt_byte = -1;
    int silent_after = 0;
    QString final_status;
    Expect_Memory section0, section1;
    Update_Exit_Code exit_code = Exit_OK;
    QString reason; // the "error: " line begins with this; empty: none printed
};

const QByteArray Firmware = Test_Pattern(1000, 3); // 8 blocks, the last one short
const QByteArray Project = Test_Pattern(300, 4);   // 3 blocks

void Check_Section(Device_Sim_Runner& sim, int section, const QByteArray& file, Expect_Memory want)
{
    SCOPED_TRACE(section);
    const QByteArray memory = sim.Section(section);
    ASSERT_FALSE(memory.isEmpty()) << sim.Error().toStdString();
    switch (want) {
    case Expect_Memory::Untouched:
        EXPECT_EQ(memory, QByteArray(memory.size(), '\xFF'));
        break;
    case Expect_Memory::Holds_File:
        EXPECT_EQ(memory.left(file.size()), file);
        break;
    case Expect_Memory::Differs_From_File:
        EXPECT_NE(memory.left(file.size()), file);
        break;
    }
}

QStringList Read_Back_Files(const QString& folder)
{
    return QDir(folder).entryList({"*.b79"}, QDir::Files);
}

using M = Expect_Memory;

void PrintTo(const E2E_Case& c, std::ostream* os)
{
    *os << c.name;
}

class End_To_End : public testing::TestWithParam<E2E_Case>
{};

// Root opens any file: the program then runs as "nobody", for whom a
// root-owned file of mode 0600 is out of reach, as a device of a group the
// user is not in.
std::function<void()> Drop_Privileges()
{
    if (::geteuid() != 0)
        return {};
    return [] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    };
}

// Holds the port as another program would, with the same advisory lock.
struct Port_Holder
{
    int Fd = -1;
    explicit Port_Holder(const QString& path)
    {
        Fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (Fd >= 0 && ::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(Fd);
            Fd = -1;
        }
    }
    ~Port_Holder()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

QString Port_For(const E2E_Case& c, Device_Sim_Runner& sim, const QTemporaryDir& ports)
{
    switch (c.port) {
    case Port_Kind::Device:
    case Port_Kind::Held:
        return sim.Port_Path();
    case Port_Kind::Missing:
        return sim.Work_Dir() + "/no-such-port";
    case Port_Kind::Regular_File:
    case Port_Kind::No_Permission:
        break;
    }
    const QString path = ports.filePath("ttyFILE0");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.setPermissions(c.port == Port_Kind::No_Permission
                         ? QFile::ReadOwner | QFile::WriteOwner
                         : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    if (c.port == Port_Kind::No_Permission && ::geteuid() != 0)
        f.setPermissions({});
    return path;
}

QString Reason_Line(const QStringList& lines)
{
    for (const QString& line : lines)
        if (line.startsWith("error: "))
            return line;
    return {};
}

TEST_P(End_To_End, Outcome_And_Device_Memory)
{
    const E2E_Case& c = GetParam();
    Device_Sim_Options options;
    options.Corrupt_Byte = c.corrupt_byte;
    options.Silent_After = c.silent_after;
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();

    QTemporaryDir files;
    const QString firm = files.filePath("sim48270.sim");
    const QString proj = files.filePath("bank.bin");
    auto put = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    if (c.firmware_present)
        put(firm, Firmware);
    if (c.project_present)
        put(proj, Project);

    QTemporaryDir ports;
    QFile::setPermissions(ports.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            | QFile::ReadOther | QFile::ExeOther);
    const QString port = Port_For(c, sim, ports);
    const Port_Holder holder(c.port == Port_Kind::Held ? port : QString());
    if (c.port == Port_Kind::Held) {
        ASSERT_GE(holder.Fd, 0) << "the test could not hold the port";
    }
    Updater_Process updater(QStringList{port} << c.flags << firm << proj,
                            c.port == Port_Kind::No_Permission ? Drop_Privileges() : std::function<void()>());
    ASSERT_TRUE(updater.Started());
    ASSERT_TRUE(updater.Wait_For_Line("sequence ended", Sequence_Timeout_Ms))
        << updater.Lines.join('\n').toStdString();
    EXPECT_EQ(updater.Final_Status(), c.final_status);
    EXPECT_EQ(updater.Process.state(), QProcess::Running) << "the window stays until closed";
    const QString reason = Reason_Line(updater.Lines);
    if (c.reason.isEmpty()) {
        EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
    } else {
        const QString expected =
            c.reason.contains("%2") ? c.reason.arg(port).arg(::getpid()) : c.reason.arg(port);
        EXPECT_TRUE(reason.startsWith("error: " + expected)) << reason.toStdString();
    }
    EXPECT_EQ(updater.Terminate(), c.exit_code) << "the run's status once the program is ended";

    Check_Section(sim, 0, Firmware, c.section0);
    Check_Section(sim, 1, Project, c.section1);
    EXPECT_EQ(Read_Back_Files(files.path()), QStringList());
    if (c.section0 == M::Untouched && c.section1 == M::Untouched) {
        EXPECT_TRUE(sim.Exchanges().empty()) << "nothing may be sent";
    }
}

// A missing firmware file is named on standard error as an "error:" line
// with its whole path: the configurator reports a program's last such line,
// so the user learns which file is missing rather than "sequence ended".
TEST(End_To_End_Errors, Missing_Firmware_Is_An_Error_Line_With_Its_Path)
{
    Device_Sim_Runner sim(Device_Sim_Options{});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    QTemporaryDir files;
    const QString firm = files.filePath("MASTER/sim48270.sim");
    QProcess updater;
    updater.start(Portable_Dir() + "/Ser_48270_Update",
                  {sim.Port_Path(), "FW", "NO", "NO", "NO", firm, files.filePath("bank.bin")});
    ASSERT_TRUE(updater.waitForStarted(10000));
    QDeadlineTimer deadline(Sequence_Timeout_Ms);
    QByteArray out;
    while (!out.contains("sequence ended\n") && !deadline.hasExpired()) {
        updater.waitForReadyRead(200);
        out += updater.readAllStandardOutput();
    }
    updater.terminate();
    ASSERT_TRUE(updater.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(updater.readAllStandardError());
    EXPECT_TRUE(err.contains("error: firmware: file not found: " + firm + "\n")) << err.toStdString();
}

const QStringList All{"FW", "FR", "PW", "PR"};

using P = Port_Kind;

INSTANTIATE_TEST_SUITE_P(
    Cases, End_To_End,
    testing::Values(E2E_Case{"Port_Does_Not_Open", All, true, true, P::Missing, -1, 0,
                             "INIT: Device Not Found | FIRMWARE: Not Used | PROJECT: Not Used", M::Untouched,
                             M::Untouched, Exit_Port_Not_Opened, "%1 does not exist: "},
                    E2E_Case{"Port_Is_A_Regular_File", All, true, true, P::Regular_File, -1, 0,
                             "INIT: Device Not Found | FIRMWARE: Not Used | PROJECT: Not Used", M::Untouched,
                             M::Untouched, Exit_Port_Not_Opened, "%1 is not a serial port."},
                    E2E_Case{"Port_Held_By_Another_Program", All, true, true, P::Held, -1, 0,
                             "INIT: Device Not Found | FIRMWARE: Not Used | PROJECT: Not Used", M::Untouched,
                             M::Untouched, Exit_Port_Not_Opened, "%1 is in use by another program"},
                    E2E_Case{"Port_Permission_Denied", All, true, true, P::No_Permission, -1, 0,
                             "INIT: Device Not Found | FIRMWARE: Not Used | PROJECT: Not Used", M::Untouched,
                             M::Untouched, Exit_Port_Permission, "Permission denied on %1."},
                    E2E_Case{"Firmware_File_Missing",
                             All,
                             false,
                             true,
                             P::Device,
                             -1,
                             0,
                             "INIT: OK | FIRMWARE: File Firmware not found | PROJECT: Waiting...",
                             M::Untouched,
                             M::Untouched,
                             Exit_Stage_Error,
                             {}},
                    E2E_Case{"Firmware_Read_Back_Differs",
                             All,
                             true,
                             true,
                             P::Device,
                             Section0_First + 517,
                             0,
                             "INIT: OK | FIRMWARE: Error After Read | PROJECT: Waiting...",
                             M::Differs_From_File,
                             M::Untouched,
                             Exit_Read_Back_Differs,
                             {}},
                    E2E_Case{"Project_File_Missing",
                             All,
                             true,
                             false,
                             P::Device,
                             -1,
                             0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: File Project not found",
                             M::Holds_File,
                             M::Untouched,
                             Exit_Stage_Error,
                             {}},
                    E2E_Case{"Project_Read_Back_Differs",
                             All,
                             true,
                             true,
                             P::Device,
                             Section1_First + 7,
                             0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: Error After Read",
                             M::Holds_File,
                             M::Differs_From_File,
                             Exit_Read_Back_Differs,
                             {}},
                    E2E_Case{"All_Done_With_Read_Back",
                             All,
                             true,
                             true,
                             P::Device,
                             -1,
                             0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: OK",
                             M::Holds_File,
                             M::Holds_File,
                             Exit_OK,
                             {}},
                    E2E_Case{"All_Done_Without_Read_Back",
                             {"FW", "NO", "PW", "NO"},
                             true,
                             true,
                             P::Device,
                             -1,
                             0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: OK",
                             M::Holds_File,
                             M::Holds_File,
                             Exit_OK,
                             {}},
                    E2E_Case{"Project_Only_FR_Dropped",
                             {"NO", "FR", "PW", "NO"},
                             true,
                             true,
                             P::Device,
                             -1,
                             0,
                             "INIT: OK | FIRMWARE: Not Used | PROJECT: OK",
                             M::Untouched,
                             M::Holds_File,
                             Exit_OK,
                             {}}),
    [](const testing::TestParamInfo<E2E_Case>& info) { return std::string(info.param.name); });

// The device falls silent mid-job: 8 firmware writes and 8 reads answered,
// 3 project writes, then one read of the project's read-back, and no more.
// The worker gives up on the next block once its attempts, each ended by
// the reply time-out, are spent: the project stage ends in "Error", the
// firmware stays OK and the run's status says a stage failed. The program's
// own worker runs the sequence here, in this process, with its waits
// shortened (a tenth of a second and less instead of seconds, attempts as
// many as in the product), so that the give-up is reached in seconds; the
// program around it is covered by the table above.
TEST(End_To_End_Silent, Device_Silent_Mid_Job_Gives_Up_On_The_Next_Block)
{
    Device_Sim_Options options;
    options.Silent_After = 8 + 8 + 3 + 1;
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    Sequence_Run run;
    const QString firm = run.Put("sim48270.sim", Firmware);
    const QString proj = run.Put("bank.bin", Project);

    Link_Timing timing;
    timing.Data_Reply_Ms = 150;
    timing.Settle_Quiet_Ms = 50;
    timing.Ack_Silence_Ms = 1000;
    const Link_Timing product;
    ASSERT_EQ(timing.Max_Block_Attempts, product.Max_Block_Attempts);
    ASSERT_GT(timing.Job_Stall_Ms,
              timing.Max_Block_Attempts * (timing.Data_Reply_Ms + timing.Settle_Quiet_Ms) * 4)
        << "the attempts, not the stall time, must end the job";

    Sequence_Services services = run.Services();
    Tarm_SER_Worker* worker = nullptr;
    services.Make_Worker = [&] {
        auto made = std::make_unique<Tarm_SER_Worker>(timing);
        worker = made.get();
        return made;
    };
    // The port-open wait ends as soon as the worker knows whether the port
    // opened; the other pauses only space the stages out for a real device.
    struct Port_Open_Wait : Simulated_Wait
    {
        Port_Open_Wait(Sequence_Run& run, Tarm_SER_Worker*& worker) : Run(run), Worker(worker) {}
        bool Until(const std::function<bool()>& done, qint64 limit_ms) override
        {
            if (limit_ms < 0)
                return Simulated_Wait::Until(done, limit_ms);
            Run.Pauses << int(limit_ms);
            QDeadlineTimer deadline(qMax<qint64>(limit_ms, 10000));
            while (Worker && Worker->res_connessione() == 0 && !deadline.hasExpired())
                QThread::msleep(1);
            return done();
        }
        Sequence_Run& Run;
        Tarm_SER_Worker*& Worker;
    } port_open_wait(run, worker);
    services.Wait = &port_open_wait;
    Update_Sequence seq(Parse_Command_Line({sim.Port_Path(), "FW", "FR", "PW", "PR", firm, proj}), services);
    seq.Auto_Update();

    EXPECT_TRUE(seq.Has_Ended());
    EXPECT_EQ(run.Lines.value(run.Lines.size() - 2), "INIT: OK | FIRMWARE: OK | PROJECT: Error")
        << run.Lines.join('\n').toStdString();
    EXPECT_EQ(run.Lines.value(run.Lines.size() - 1), "sequence ended");
    EXPECT_EQ(Reason_Line(run.Lines), QString());
    EXPECT_EQ(seq.Exit_Code(), Exit_Stage_Error);
    EXPECT_TRUE(run.Details.join('\n').contains("project: read-back failed: "))
        << run.Details.join('\n').toStdString();

    // Every request after the 20th went unanswered, and more than one was
    // sent: the worker asked again before it gave up.
    int silent = 0;
    for (const Device_Sim_Runner::Exchange& e : sim.Exchanges()) {
        if (e.Number > options.Silent_After) {
            EXPECT_EQ(e.Kind, 'R');
            EXPECT_EQ(e.Outcome, "silent");
            ++silent;
        }
    }
    EXPECT_GT(silent, 1);
    Check_Section(sim, 0, Firmware, M::Holds_File);
    Check_Section(sim, 1, Project, M::Holds_File);
    EXPECT_EQ(Read_Back_Files(run.Dir.path()), QStringList());
}

// A 300-byte project with read-back: three blocks each way at the
// section's first addresses, and no read-back file left.
TEST(End_To_End_Project, Three_Blocks_Each_Way)
{
    Device_Sim_Runner sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    QTemporaryDir files;
    const QString proj = files.filePath("bank.bin");
    {
        QFile f(proj);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Project);
    }
    Updater_Process updater({sim.Port_Path(), "NO", "NO", "PW", "PR", files.filePath("sim48270.sim"), proj});
    ASSERT_TRUE(updater.Wait_For_Line("sequence ended", Sequence_Timeout_Ms));
    EXPECT_EQ(updater.Final_Status(), "INIT: OK | FIRMWARE: Not Used | PROJECT: OK");
    QStringList seen;
    for (const Device_Sim_Runner::Exchange& e : sim.Exchanges())
        seen << QStringLiteral("%1 %2").arg(QChar(e.Kind)).arg(e.Address, 0, 16);
    EXPECT_EQ(seen, (QStringList{"W 24000", "W 24080", "W 24100", "R 24000", "R 24080", "R 24100"}));
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{"bank.bin"});
    EXPECT_EQ(sim.Section(1).left(300), Project);
}

// Arguments without a write: the message, on standard output too, and
// the program ends by itself with 0 without touching a port.
TEST(End_To_End_Start, No_Write_Requested_Ends_The_Program)
{
    const QStringList cases[] = {
        {"/dev/null"},
        {"/dev/null", "NO", "NO", "NO", "NO", "/x/sim48270.sim", "/x/bank.bin"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        Updater_Process updater(args);
        ASSERT_TRUE(updater.Started());
        ASSERT_TRUE(updater.Wait_For_End(30000));
        EXPECT_EQ(updater.Process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(updater.Process.exitCode(), Exit_OK);
        EXPECT_EQ(updater.Lines, QStringList{"Error!!! No update must do into device."});
    }
}

// No arguments: the service layout; the program prints nothing, opens no
// port and waits for the user to close it.
TEST(End_To_End_Start, No_Arguments_Waits_In_The_Service_Layout)
{
    Updater_Process updater({});
    ASSERT_TRUE(updater.Started());
    EXPECT_FALSE(updater.Wait_For_End(1500)) << "the program must not end by itself";
    EXPECT_TRUE(updater.Lines.isEmpty()) << updater.Lines.join('\n').toStdString();
}

// --help and --version answer on standard output and end with 0, a command
// line that cannot be taken ends with 2 and says why on standard error: all
// without a window. The platform named here does not exist, so any attempt
// to open a window would end the program otherwise.
TEST(End_To_End_Start, Answers_Without_A_Window)
{
    struct Case
    {
        QStringList args;
        int exit_code;
        QString out_starts; // standard output begins with this
        QString err_has;    // standard error holds this
    };
    const Case cases[] = {
        {{"--help"},
         Exit_OK,
         "Usage: Ser_48270_Update PORT FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_FILE\n",
         {}},
        {{"-h"}, Exit_OK, "Usage: Ser_48270_Update ", {}},
        {{"--version"}, Exit_OK, "Ser_48270_Update " PLEXOR_VERSION "\n", {}},
        {{"--force"}, Exit_Bad_Command_Line, {}, "Ser_48270_Update: unknown option '--force'"},
        {{"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "/my", "firmware.sim", "/p/bank.bin"},
         Exit_Bad_Command_Line,
         {},
         "8 arguments, at most 7 are taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "no-such-platform");
        process.setProcessEnvironment(env);
        process.start(Portable_Dir() + "/Ser_48270_Update", c.args);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exit_code);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        if (c.out_starts.isEmpty()) {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        } else {
            EXPECT_TRUE(out.startsWith(c.out_starts)) << out.toStdString();
        }
        if (c.err_has.isEmpty()) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        } else {
            EXPECT_TRUE(err.contains(c.err_has)) << err.toStdString();
        }
    }
}

// Eight updaters started together from one folder, over the same two
// files, each with a device of its own: every read-back file is a file of
// its own run, so every device whose memory is right ends OK, and no
// read-back file is left behind.
TEST(End_To_End_Parallel, Runs_From_One_Folder_Do_Not_Share_Files)
{
    constexpr int Runs = 8;
    QTemporaryDir files;
    const QString firm = files.filePath("sim48270.sim");
    const QString proj = files.filePath("bank.bin");
    for (const auto& [path, data] : {std::pair{firm, Firmware}, std::pair{proj, Project}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    std::vector<std::unique_ptr<Device_Sim_Runner>> sims;
    for (int i = 0; i < Runs; ++i) {
        sims.push_back(std::make_unique<Device_Sim_Runner>());
        ASSERT_TRUE(sims.back()->Start()) << sims.back()->Error().toStdString();
    }
    std::vector<std::unique_ptr<Updater_Process>> updaters;
    for (int i = 0; i < Runs; ++i)
        updaters.push_back(std::make_unique<Updater_Process>(
            QStringList{sims[size_t(i)]->Port_Path(), "FW", "FR", "PW", "PR", firm, proj}));
    for (int i = 0; i < Runs; ++i) {
        SCOPED_TRACE(i);
        Updater_Process& updater = *updaters[size_t(i)];
        ASSERT_TRUE(updater.Wait_For_Line("sequence ended", Sequence_Timeout_Ms))
            << updater.Lines.join('\n').toStdString();
        EXPECT_EQ(updater.Final_Status(), "INIT: OK | FIRMWARE: OK | PROJECT: OK");
        EXPECT_EQ(updater.Terminate(), Exit_OK);
        EXPECT_EQ(sims[size_t(i)]->Section(0).left(Firmware.size()), Firmware);
        EXPECT_EQ(sims[size_t(i)]->Section(1).left(Project.size()), Project);
    }
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"bank.bin", "sim48270.sim"}));
}

// Ended by SIGTERM while it reads the firmware back: the program ends
// promptly with 128 + 15, says the update was interrupted, and leaves no
// read-back file.
TEST(End_To_End_Start, Terminated_During_Read_Back_Leaves_No_File)
{
    Device_Sim_Options options;
    options.Pace = true; // 256 blocks each way take about six seconds
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    QTemporaryDir files;
    const QString firm = files.filePath("sim48270.sim");
    {
        QFile f(firm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Test_Pattern(32768, 5));
    }
    Updater_Process updater({sim.Port_Path(), "FW", "FR", "NO", "NO", firm, files.filePath("bank.bin")});
    ASSERT_TRUE(updater.Wait_For_Line("INIT: OK | FIRMWARE: Read in Progress... | PROJECT: Not Used",
                                      Sequence_Timeout_Ms))
        << updater.Lines.join('\n').toStdString();
    EXPECT_EQ(updater.Terminate(), 128 + 15);
    EXPECT_TRUE(updater.Lines.join('\n').contains("interrupted: ")) << updater.Lines.join('\n').toStdString();
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sim48270.sim"});
}

} // namespace
