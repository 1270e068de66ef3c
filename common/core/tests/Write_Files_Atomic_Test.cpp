#include "Write_Files_Atomic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    const Result<> written = Write_Files_Atomic({{a, "new a"}, {b, "new b"}, {c, "new c"}});
    ASSERT_FALSE(written.Is_Ok());
    EXPECT_TRUE(written.Error_Message().startsWith(c + ": ")) << written.Error_Message().toStdString();
    EXPECT_EQ(Read_All(a), QByteArray("old a"));
    EXPECT_EQ(Read_All(b), QByteArray("old b"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.bin", "b.bin"}));
}
