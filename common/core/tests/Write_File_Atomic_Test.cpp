/*
 * Checks that writing a file replaces it whole or leaves what stood there. The results are read
 * back through plain Qt calls, and the folder is listed to find left-over temporaries.
 */
#include "Write_File_Atomic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray Read_All(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST(Write_File_Atomic, Replaces_The_Whole_File_And_Leaves_No_Temporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bin");
    // The longer content comes first, so a write in place that did not shorten the file would
    // leave a tail behind "short".
    ASSERT_TRUE(Write_File_Atomic(path, QByteArray("a much longer first content")).Is_Ok());
    ASSERT_TRUE(Write_File_Atomic(path, QByteArray("short")).Is_Ok());
    EXPECT_EQ(Read_All(path), QByteArray("short"));
    // Hidden files are listed too, so a temporary whose name starts with a dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.bin"});
}

TEST(Write_File_Atomic, A_Failure_Names_The_Path_And_The_Reason_And_Keeps_What_Stood)
{
    QTemporaryDir dir;
    // A folder in the file's place: the rename cannot replace it, even as root.
    const QString path = dir.filePath("taken");
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    const Result<> result = Write_File_Atomic(path, QByteArray("x"));
    ASSERT_FALSE(result.Is_Ok());
    EXPECT_TRUE(result.Error_Message().startsWith(path + ": ")) << result.Error_Message().toStdString();
    // Longer than the path and ": " together, so a reason has to follow.
    EXPECT_GT(result.Error_Message().size(), path.size() + 2);
    EXPECT_TRUE(QFileInfo(path).isDir());

    const QString missing = dir.filePath("no/such/folder/file");
    // Missing parent folders are not created; the write fails and names the whole path.
    const Result<> no_folder = Write_File_Atomic(missing, QByteArray("x"));
    ASSERT_FALSE(no_folder.Is_Ok());
    EXPECT_TRUE(no_folder.Error_Message().startsWith(missing + ": "));
}
