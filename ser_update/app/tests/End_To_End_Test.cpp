// The real program against the simulated device: the outcome of every
// stage as the program prints it, and the device's memory checked against
// the files, so that every "OK" is really in the device.
#include "Device_Sim_Runner.h"
#include "Sequence_Fixture.h"
#include "Updater_Process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

struct E2E_Case
{
    const char* name;
    QStringList flags;
    bool firmware_present = true;
    bool project_present = true;
    bool port_opens = true;
    int64_t corrupt_byte = -1;
    int silent_after = 0;
    QString final_status;
    Expect_Memory section0, section1;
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

TEST_P(End_To_End, Outcome_And_Device_Memory)
{
    const E2E_Case& c = GetParam();
    Device_Sim_Options options;
    options.corrupt_byte = c.corrupt_byte;
    options.silent_after = c.silent_after;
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

    const QString port = c.port_opens ? sim.Port_Path() : sim.Work_Dir() + "/no-such-port";
    Updater_Process updater(QStringList{port} << c.flags << firm << proj);
    ASSERT_TRUE(updater.Started());
    ASSERT_TRUE(updater.Wait_For_Line("sequence ended", Sequence_Timeout_Ms))
        << updater.Lines.join('\n').toStdString();
    EXPECT_EQ(updater.Final_Status(), c.final_status);
    EXPECT_EQ(updater.Process.state(), QProcess::Running) << "the window stays until closed";

    Check_Section(sim, 0, Firmware, c.section0);
    Check_Section(sim, 1, Project, c.section1);
    EXPECT_EQ(Read_Back_Files(files.path()), QStringList());
    if (c.section0 == M::Untouched && c.section1 == M::Untouched) {
        EXPECT_TRUE(sim.Exchanges().empty()) << "nothing may be sent";
    }
}

const QStringList All{"FW", "FR", "PW", "PR"};

INSTANTIATE_TEST_SUITE_P(
    Cases, End_To_End,
    testing::Values(E2E_Case{"Port_Does_Not_Open", All, true, true, false, -1, 0,
                             "INIT: Device Not Found | FIRMWARE: Waiting... | PROJECT: Waiting...",
                             M::Untouched, M::Untouched},
                    E2E_Case{"Firmware_File_Missing", All, false, true, true, -1, 0,
                             "INIT: OK | FIRMWARE: File Firmware not found | PROJECT: Waiting...",
                             M::Untouched, M::Untouched},
                    E2E_Case{"Firmware_Read_Back_Differs", All, true, true, true, Section0_First + 517, 0,
                             "INIT: OK | FIRMWARE: Error After Read | PROJECT: Waiting...",
                             M::Differs_From_File, M::Untouched},
                    E2E_Case{"Project_File_Missing", All, true, false, true, -1, 0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: File Project not found", M::Holds_File,
                             M::Untouched},
                    E2E_Case{"Project_Read_Back_Differs", All, true, true, true, Section1_First + 7, 0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: Error After Read", M::Holds_File,
                             M::Differs_From_File},
                    E2E_Case{"All_Done_With_Read_Back", All, true, true, true, -1, 0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: OK", M::Holds_File, M::Holds_File},
                    E2E_Case{"All_Done_Without_Read_Back",
                             {"FW", "NO", "PW", "NO"},
                             true,
                             true,
                             true,
                             -1,
                             0,
                             "INIT: OK | FIRMWARE: OK | PROJECT: OK",
                             M::Holds_File,
                             M::Holds_File},
                    E2E_Case{"Project_Only_FR_Dropped",
                             {"NO", "FR", "PW", "NO"},
                             true,
                             true,
                             true,
                             -1,
                             0,
                             "INIT: OK | FIRMWARE: Not Used | PROJECT: OK",
                             M::Untouched,
                             M::Holds_File},
                    // 8 firmware writes and 8 reads answered, 3 project writes, then one
                    // read of the project's read-back, and the device falls silent: the
                    // worker gives up on the next block.
                    E2E_Case{"Device_Silent_Mid_Job", All, true, true, true, -1, 8 + 8 + 3 + 1,
                             "INIT: OK | FIRMWARE: OK | PROJECT: Error", M::Holds_File, M::Holds_File}),
    [](const testing::TestParamInfo<E2E_Case>& info) { return std::string(info.param.name); });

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
        seen << QStringLiteral("%1 %2").arg(QChar(e.kind)).arg(e.address, 0, 16);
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
        EXPECT_EQ(updater.Process.exitCode(), 0);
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

} // namespace
