/*
 * Checks that several files of one folder change together or not at all, after a plain failure and
 * after a kill in the middle. For the kill, a forked child sets a hook that sends SIGKILL to
 * itself at a chosen step; the parent then reads which generation of the files is in place. A
 * second write by the parent has to succeed and clear away what the dead child left.
 */
#include "Write_Files_Atomic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Read_All(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(Write_Files_Atomic, All_Files_Are_Replaced_Or_None)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.bin");
    const QString b = dir.filePath("b.bin");
    const QString c = dir.filePath("c.bin");
    ASSERT_TRUE(Write_Files_Atomic({{a, "old a"}, {b, "old b"}, {c, "old c"}}).Is_Ok());
    EXPECT_EQ(Read_All(b), QByteArray("old b"));

    // The last file cannot be replaced: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(c));
    ASSERT_TRUE(QDir().mkdir(c));
    // The file that fails is the last in the list, so a and b, which could be replaced, show
    // whether the failure is held back from them.
    const Result<> written = Write_Files_Atomic({{a, "new a"}, {b, "new b"}, {c, "new c"}});
    ASSERT_FALSE(written.Is_Ok());
    EXPECT_TRUE(written.Error_Message().startsWith(c + ": ")) << written.Error_Message().toStdString();
    EXPECT_EQ(Read_All(a), QByteArray("old a"));
    EXPECT_EQ(Read_All(b), QByteArray("old b"));
    // The folder c is not listed among files, so anything beyond a.bin and b.bin would be a
    // left-over temporary.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.bin", "b.bin"}));
}

namespace {

// The step at which the child process is killed, and how many calls of it
// it lets pass first (File_Staged comes once per file).
Write_Files_Step Kill_At = Write_Files_Step::Staged_Folder_Made;
// Counted down by the hook; 0 kills at the first call of the step.
int Kill_After_Calls = 0;

// The count falls just at the chosen step, since the left side of the && is tested first. With
// File_Staged and 2, the first two calls find 2 and 1 and pass; the third finds 0 and kills.
void Kill_At_Step(Write_Files_Step step)
{
    if (step == Kill_At && Kill_After_Calls-- == 0)
        ::kill(::getpid(), SIGKILL);
}

// Each file carries its own word before the generation, so files swapped among themselves would be
// noticed as well as a mix of old and new.
QList<File_Contents> Image_Files(const QString& bin, const QByteArray& generation)
{
    return {{bin + "/bank.bin", "bank " + generation},
            {bin + "/bankK1.bin", "record " + generation},
            {bin + "/bankK2.bin", "tables " + generation}};
}

// "old" or "new" when the three files are all of one generation.
QString Generation_Of(const QString& bin)
{
    // Anything else, such as an unreadable file or one of the other generation, ends up as
    // "mixed".
    const QByteArray bank = Read_All(bin + "/bank.bin");
    for (const char* generation : {"old", "new"})
        if (bank == QByteArray("bank ") + generation
            && Read_All(bin + "/bankK1.bin") == QByteArray("record ") + generation
            && Read_All(bin + "/bankK2.bin") == QByteArray("tables ") + generation)
            return generation;
    return "mixed";
}

} // namespace

TEST(Write_Files_Atomic, A_Kill_At_Any_Step_Leaves_All_Old_Or_All_New_And_No_Temporary_After_The_Next_Write)
{
    struct Case
    {
        Write_Files_Step Step;
        int Calls;
        // The exchange is the turning point: a kill at a step before it leaves the old files, a
        // kill at it or later the new ones.
        const char* Expected;
    } cases[] = {
        {Write_Files_Step::Staged_Folder_Made, 0, "old"}, {Write_Files_Step::File_Staged, 0, "old"},
        {Write_Files_Step::File_Staged, 1, "old"},        {Write_Files_Step::File_Staged, 2, "old"},
        {Write_Files_Step::Others_Linked, 0, "old"},      {Write_Files_Step::Exchanged, 0, "new"},
        {Write_Files_Step::Old_Removed, 0, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kill at step " << int(c.Step) << " after " << c.Calls << " calls");
        QTemporaryDir dir;
        const QString bin = dir.filePath("bin");
        ASSERT_TRUE(QDir().mkdir(bin));
        ASSERT_TRUE(Write_Files_Atomic(Image_Files(bin, "old")).Is_Ok());
        // A file outside the list has to survive as well, both the kill and the write after it.
        QFile kept(bin + "/notes.txt"); // a file of the folder that is not replaced
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("kept");
        kept.close();

        // The kill has to hit a process of its own. The hook and the two variables are set in the
        // child's copy of the memory, so the parent's later write runs without them.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Kill_At = c.Step;
            Kill_After_Calls = c.Calls;
            Set_Write_Files_Hook(Kill_At_Step);
            static_cast<void>(Write_Files_Atomic(Image_Files(bin, "new")));
            ::_exit(3); // the kill did not come
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ends by itself with status 3 means the step was not reached as often as the
        // row says, and the row would test nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        // Looked at before the next write, which would hide a mixed state.
        EXPECT_EQ(Generation_Of(bin), c.Expected);
        EXPECT_EQ(Read_All(bin + "/notes.txt"), QByteArray("kept"));

        ASSERT_TRUE(Write_Files_Atomic(Image_Files(bin, "new")).Is_Ok());
        EXPECT_EQ(Generation_Of(bin), "new");
        // The listing covers the folder above bin, hidden entries included, because a staged
        // folder left beside bin would not show inside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"bin"});
        EXPECT_EQ(QDir(bin).entryList(QDir::Files),
                  (QStringList{"bank.bin", "bankK1.bin", "bankK2.bin", "notes.txt"}));
    }
}

TEST(Write_Files_Atomic, Files_Of_Two_Folders_Are_Refused)
{
    QTemporaryDir dir;
    // Both folders exist, so the refusal cannot come from a missing one.
    QDir().mkdir(dir.filePath("a"));
    QDir().mkdir(dir.filePath("b"));
    const Result<> written = Write_Files_Atomic({{dir.filePath("a/x"), "x"}, {dir.filePath("b/y"), "y"}});
    ASSERT_FALSE(written.Is_Ok());
    // The first file sets the folder; the error names the one that departs from it.
    EXPECT_EQ(written.Error_Message(), dir.filePath("b/y") + ": not in the folder of the other files");
}
