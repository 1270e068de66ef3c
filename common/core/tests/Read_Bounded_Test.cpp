/*
 * Checks that a read stops at a byte limit, whether the size is known beforehand or shows while
 * reading, and that a waiting read can be stopped. Each test passes a path and its bounds to
 * Read_File_Bounded and compares the bytes or the exact error text. The files are real ones in a
 * temporary folder, plus a device and a fifo that have no useful size.
 */
#include "Read_Bounded.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace {

// The quoted words come back in the error text, as in "the most a test file may hold".
Read_Bounds Bounds(qint64 max, const std::atomic<int>* stop = nullptr)
{
    return Read_Bounds{max, QStringLiteral("a test file"), stop};
}

} // namespace

TEST(Read_Bounded, Reads_A_File_Within_Its_Limit_Whole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("small");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray data(200 * 1024, 'x'); // more than one chunk
    file.write(data);
    file.close();
    // The limit is inclusive: 204800 bytes pass under a limit of 204800 and fail under 204799.
    const Result<QByteArray> read = Read_File_Bounded(path, Bounds(data.size()));
    ASSERT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
    EXPECT_EQ(read.Value(), data);

    const Result<QByteArray> one_less = Read_File_Bounded(path, Bounds(data.size() - 1));
    ASSERT_FALSE(one_less.Is_Ok());
    EXPECT_EQ(one_less.Error_Message(), path + ": larger than 204799 bytes, the most a test file may hold");
}

TEST(Read_Bounded, Refuses_A_Large_File_By_Its_Size_And_An_Endless_Stream_At_The_Limit)
{
    QTemporaryDir dir;
    // 100 GB that hold nothing: refused by its size, nothing is read.
    const QString huge = dir.filePath("huge");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing an empty file by resize leaves a hole, so on common Linux file systems the test
    // needs hardly any disk space.
    ASSERT_TRUE(file.resize(100LL * 1024 * 1024 * 1024));
    file.close();
    const Result<QByteArray> sized = Read_File_Bounded(huge, Bounds(Config_Document_Limit));
    ASSERT_FALSE(sized.Is_Ok());
    EXPECT_EQ(sized.Error_Message(),
              huge + ": larger than 1 MiB (1048576 bytes), the most a test file may hold");

    // The device never reaches an end and tells no size that could refuse it, so the count of
    // bytes read has to.
    const Result<QByteArray> endless =
        Read_File_Bounded(QStringLiteral("/dev/zero"), Bounds(Config_Document_Limit));
    ASSERT_FALSE(endless.Is_Ok());
    EXPECT_TRUE(endless.Error_Message().contains("larger than 1 MiB"))
        << endless.Error_Message().toStdString();

    const Result<QByteArray> missing = Read_File_Bounded(dir.filePath("none"), Bounds(10));
    ASSERT_FALSE(missing.Is_Ok());
    EXPECT_EQ(missing.Error_Message(), dir.filePath("none") + ": No such file or directory");
}

TEST(Read_Bounded, A_Stop_Ends_A_Read_That_Waits_On_A_Fifo)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::atomic<int> stop{0};
    // Nobody ever writes: without the stop the read would wait for ever.
    std::thread signal([&stop] {
        // The pause gives the read time to be waiting already when the stop is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop = SIGTERM;
    });
    const Result<QByteArray> read = Read_File_Bounded(fifo, Bounds(Config_Document_Limit, &stop));
    // Joined before the assertions: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    signal.join();
    ASSERT_FALSE(read.Is_Ok());
    EXPECT_EQ(read.Error_Message(), fifo + ": reading stopped by a signal");
}
