// plexor-image as a user runs it: output, exit status, files.
#include "Test_Files.h"
#include "Test_Paths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What one run of the tool left behind. The exit code stays -1 when the tool did not start,
// crashed or ran out of time, a value that none of the tests expects.
struct Run_Result
{
    int Exit_Code = -1;
    QString Out;
    QString Err;
};

Run_Result Run_Tool(const QStringList& args)
{
    QProcess process;
    process.start(Portable_Dir() + QStringLiteral("/plexor-image"), args);
    Run_Result result;
    // waitForFinished is also false when the program could not be started. The early return leaves
    // both texts empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.Exit_Code = process.exitCode();
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
TEST(Plexor_Image_Tool, Builds_The_Three_Files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Put_File(dir.filePath("ParGen.xml"),
                         "<Par_Gen><Port_0_Devices><Device>3</Device><Device>17</Device></Port_0_Devices>"
                         "<Port_1_Devices><Device>5</Device></Port_1_Devices></Par_Gen>"));
    const Run_Result run = Run_Tool({dir.path()});
    EXPECT_EQ(run.Exit_Code, 0) << run.Err.toStdString();
    // 29 is made up of 12 bytes of offsets, 14 bytes of parameters and one byte for each of the
    // three devices. The other two sizes are fixed and do not depend on the lists.
    EXPECT_EQ(run.Out, QStringLiteral("bank.bin: 29 bytes\nbankK1.bin: 2048 bytes\nbankK2.bin: 512 bytes\n"));
    EXPECT_EQ(QFileInfo(dir.filePath("bin/bank.bin")).size(), 29);
    EXPECT_EQ(QFileInfo(dir.filePath("bin/bankK1.bin")).size(), 2048);
    EXPECT_EQ(QFileInfo(dir.filePath("bin/bankK2.bin")).size(), 512);
}

TEST(Plexor_Image_Tool, Not_Well_Formed_Writes_Nothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(
        Put_File(dir.filePath("ParGen.xml"), "<Par_Gen>\n  <Port_0_Baud>4</Port_1_Baud>\n</Par_Gen>"));
    const Run_Result run = Run_Tool({dir.path()});
    EXPECT_EQ(run.Exit_Code, 1);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("line 2, column"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    // Reading fails before the writing step, so not even the folder is made.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bin")));
}

TEST(Plexor_Image_Tool, Unwritable_File_Exits_1_With_The_Message)
{
    QTemporaryDir dir;
    // A folder in the place of bankK1.bin makes that file impossible to write. There is no
    // ParGen.xml either, which is no error: the image is built from defaults and the run fails
    // only at writing.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("bin/bankK1.bin")));
    const Run_Result run = Run_Tool({dir.path()});
    EXPECT_EQ(run.Exit_Code, 1);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("bankK1.bin"))) << run.Err.toStdString();
    // bank.bin comes first in order, yet must not appear, because no file is committed until all
    // three are written.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bin/bank.bin")));
}

TEST(Plexor_Image_Tool, Command_Line)
{
    QTemporaryDir dir;
    const Run_Result missing = Run_Tool({dir.filePath("no-such-folder")});
    EXPECT_EQ(missing.Exit_Code, 2);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("no-such-folder"))) << missing.Err.toStdString();

    const Run_Result help = Run_Tool({QStringLiteral("--help")});
    EXPECT_EQ(help.Exit_Code, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: plexor-image"))) << help.Out.toStdString();

    const Run_Result version = Run_Tool({QStringLiteral("--version")});
    EXPECT_EQ(version.Exit_Code, 0);
    // The version is compared in full, so this text has to change together with PLEXOR_VERSION.
    EXPECT_EQ(version.Out, QStringLiteral("plexor-image 2.100\n"));

    // No folder, an unknown option beside a valid folder, and two folders are all refused with 2.
    EXPECT_EQ(Run_Tool({}).Exit_Code, 2);
    EXPECT_EQ(Run_Tool({QStringLiteral("--bogus"), dir.path()}).Exit_Code, 2);
    EXPECT_EQ(Run_Tool({dir.path(), dir.path()}).Exit_Code, 2);
}

} // namespace
