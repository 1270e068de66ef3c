// The configurator's --help and --version, run as a user runs them: from a
// copy of the program in an empty folder, with no display to open a window
// on. They answer on standard output, end with status 0 and leave the
// folder as it was.
#include "Test_Paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Program = QStringLiteral("Plexor_ZoderaDavazi2VivazoDuvizArova");
// The package's version, not the About box's fixed text.
const QString Version_Line = Program + QStringLiteral(" " PLEXOR_VERSION "\n");

// Starts a copy of the program in folder (an empty one) with the arguments,
// without a display or a platform, so that a window could not even be
// tried; returns once it has ended.
void Run_Without_Display(const QTemporaryDir& folder, const QStringList& arguments, QProcess& process)
{
    const QString copy = folder.filePath(Program);
    ASSERT_TRUE(QFile::copy(Portable_Dir() + QLatin1Char('/') + Program, copy));
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(copy, arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
}

TEST(Configurator_Command_Line, Help_And_Version_Answer_Without_A_Window_Or_Folders)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        QString stdout_start;
        bool whole; // stdout is exactly stdout_start
    };
    const Case cases[] = {
        {"--help", {"--help"}, "Usage: " + Program + " [--help | --version]\n", false},
        {"-h", {"-h"}, "Usage: " + Program + " [--help | --version]\n", false},
        {"--version", {"--version"}, Version_Line, true},
        {"-V", {"-V"}, Version_Line, true},
        {"help among other arguments", {"-style", "fusion", "--help"}, "Usage: ", false},
        {"the first of the two wins", {"--version", "--help"}, Version_Line, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess process;
        Run_Without_Display(folder, c.arguments, process);
        if (HasFatalFailure())
            return;
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        if (c.whole)
            EXPECT_EQ(out, c.stdout_start);
        else
            EXPECT_TRUE(out.startsWith(c.stdout_start)) << out.toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{Program});
    }
}

// An option the configurator does not know is refused before a display is
// needed: a usage line on standard error and status 2, not Qt's abort.
TEST(Configurator_Command_Line, Unknown_Option_Is_A_Usage_Error_Without_A_Display)
{
    for (const char* option : {"-v", "--frobnicate"}) {
        SCOPED_TRACE(option);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess process;
        Run_Without_Display(folder, {QString::fromLatin1(option)}, process);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()),
                  Program + ": unknown option '" + option + "'\nUsage: " + Program
                      + " [--help | --version]\n");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{Program});
    }
}

} // namespace
