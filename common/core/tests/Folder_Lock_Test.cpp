/*
 * Exercises the lock that lets one writer at a time change a configuration folder, each test in a
 * temporary folder of its own. The lock lasts as long as the shared pointer held in the Result, so
 * the block scopes decide when it is given back. One test forks a child that dies while holding
 * the lock, to leave behind what a crashed writer would.
 */
#include "Folder_Lock.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST(Folder_Lock, A_Second_Writer_Gives_Up_Naming_The_Holder_And_Gets_Its_Turn_After)
{
    QTemporaryDir dir;
    {
        const Result<std::shared_ptr<Folder_Lock>> first = Folder_Lock::Take(dir.path(), 0);
        ASSERT_TRUE(first.Is_Ok()) << first.Error_Message().toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(Folder_Lock_Name)));

        const Result<std::shared_ptr<Folder_Lock>> second = Folder_Lock::Take(dir.path(), 0);
        ASSERT_FALSE(second.Is_Ok());
        const QString message = second.Error_Message();
        EXPECT_TRUE(message.startsWith(dir.path() + ": the configuration is being changed by "))
            << message.toStdString();
        // A second Take from the same process is refused as well, so the pid named is the test's
        // own.
        EXPECT_TRUE(message.contains(QStringLiteral("(pid %1 on ").arg(::getpid()))) << message.toStdString();

        // The signal is noted before the call, so the limit of 60000 ms is not waited out.
        std::atomic<int> stop{SIGINT};
        const Result<std::shared_ptr<Folder_Lock>> stopped = Folder_Lock::Take(dir.path(), 60000, &stop);
        ASSERT_FALSE(stopped.Is_Ok());
        EXPECT_TRUE(stopped.Error_Message().contains("stopped by a signal"));
    }
    // The end of the block destroyed the holder, which has to remove the lock file too.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(Folder_Lock_Name)));
    EXPECT_TRUE(Folder_Lock::Take(dir.path(), 0).Is_Ok());
}

TEST(Folder_Lock, The_Lock_Of_A_Killed_Writer_Is_Taken_Over)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGABRT tells the parent that the child did not get the lock; SIGKILL means it died
        // holding it.
        const Result<std::shared_ptr<Folder_Lock>> held = Folder_Lock::Take(dir.path(), 0);
        ::kill(::getpid(), held.Is_Ok() ? SIGKILL : SIGABRT); // no destructor runs
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Without this left-over file the Take below would prove nothing about taking over.
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(Folder_Lock_Name)));
    const Result<std::shared_ptr<Folder_Lock>> taken = Folder_Lock::Take(dir.path(), 0);
    EXPECT_TRUE(taken.Is_Ok()) << taken.Error_Message().toStdString();
}

TEST(Folder_Lock, A_Folder_That_Cannot_Hold_The_Lock_Is_Named)
{
    QTemporaryDir dir;
    const Result<std::shared_ptr<Folder_Lock>> taken = Folder_Lock::Take(dir.filePath("gone"), 0);
    ASSERT_FALSE(taken.Is_Ok());
    EXPECT_EQ(taken.Error_Message(), dir.filePath("gone") + ": cannot create the lock file .plexor-lock");
}
