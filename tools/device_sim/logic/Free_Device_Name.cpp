/*
 * Finds the lowest number whose lock file can be locked and returns the link path, dump folder and
 * locked descriptor that go with it. Device_Name_Folder only composes a path;
 * Claim_Free_Device_Name creates that folder, checks its owner and then tries the numbers from 0
 * upwards.
 */
#include "Free_Device_Name.h"

#include <QString>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More simulated devices than anyone runs at once on one machine.
constexpr int Most_Devices = 1000;

Result<> Own_Private_Folder(const std::string& folder)
{
    // An existing folder is no error here; the check below decides whether it may be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Fail(QStringLiteral("%1: %2").arg(QString::fromStdString(folder),
                                                 QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st = {};
    // lstat does not follow links, so a symbolic link fails the test even if it leads to a folder
    // of this user.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return Fail(QStringLiteral("%1 is not a folder of this user's own; give --link PATH")
                        .arg(QString::fromStdString(folder)));
    return {};
}

} // namespace

std::string Device_Name_Folder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value falls through to the folder in /tmp.
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime).append("/plexor-device-sim");
    std::string folder = "/tmp/plexor-device-sim-";
    folder += std::to_string(::getuid());
    return folder;
}

Result<Free_Device_Name> Claim_Free_Device_Name(const std::string& folder)
{
    if (const Result<> own = Own_Private_Folder(folder); !own)
        return Fail(own.Error_Message());
    for (int n = 0; n < Most_Devices; ++n) {
        const std::string number = std::to_string(n);
        const std::string lock = folder + "/ttySIM" + number + ".lock";
        // Close-on-exec matters because a flock lasts while any copy of the descriptor is open,
        // including one inherited by a started program.
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return Fail(QStringLiteral("%1: %2").arg(QString::fromStdString(lock),
                                                     QString::fromLocal8Bit(std::strerror(errno))));
        // The lock, not the link, tells a name in use: a device that was
        // killed leaves its link behind but not its lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            Free_Device_Name name;
            name.Link = folder + "/ttySIM" + number;
            name.Dump_Dir = folder + "/sim" + number;
            // Passed to the caller still open: closing it would free the name for another device.
            name.Lock_Fd = fd;
            if (::mkdir(name.Dump_Dir.c_str(), 0700) != 0 && errno != EEXIST)
                return Fail(QStringLiteral("%1: %2").arg(QString::fromStdString(name.Dump_Dir),
                                                         QString::fromLocal8Bit(std::strerror(errno))));
            return name;
        }
        ::close(fd);
    }
    return Fail(QStringLiteral("no free name in %1; give --link PATH").arg(QString::fromStdString(folder)));
}
