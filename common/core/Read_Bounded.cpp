#include "Read_Bounded.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Stop_Poll_Ms = 100;
constexpr qint64 Chunk_Bytes = 64 * 1024;

Failure Read_Failure(const QString& path, const QString& reason)
{
    return Fail(path + QStringLiteral(": ") + reason);
}

QString System_Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString Too_Large(const Read_Bounds& bounds)
{
    return QStringLiteral("larger than %1, the most %2 may hold")
        .arg(Limit_Text(bounds.Max_Bytes), bounds.What);
}

std::atomic<const std::atomic<int>*> Program_Stop{nullptr};

bool Stop_Asked(const Read_Bounds& bounds)
{
    const std::atomic<int>* stop = bounds.Stop ? bounds.Stop : Program_Stop.load();
    return stop && stop->load() != 0;
}

// Closes the descriptor whichever way the read ends.
struct Descriptor
{
    int Fd;
    ~Descriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// Waits until the descriptor can be read or a stop is asked. A fifo
// without a writer yet, or a pipe whose writer is silent, waits here.
bool Wait_Readable(int fd, const Read_Bounds& bounds)
{
    pollfd wanted{fd, POLLIN, 0};
    while (!Stop_Asked(bounds)) {
        const int ready = ::poll(&wanted, 1, Stop_Poll_Ms);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true; // the read that follows tells any fault
    }
    return false;
}

} // namespace

void Stop_Reads_On(const std::atomic<int>* stop)
{
    Program_Stop = stop;
}

QString Limit_Text(qint64 bytes)
{
    const qint64 mib = 1024 * 1024;
    if (bytes % mib == 0)
        return QStringLiteral("%1 MiB (%2 bytes)").arg(bytes / mib).arg(bytes);
    return QStringLiteral("%1 bytes").arg(bytes);
}

Result<QByteArray> Read_File_Bounded(const QString& path, const Read_Bounds& bounds)
{
    // Not blocking, so that opening a fifo nobody writes to returns at once
    // and the wait happens in poll, where a stop is seen.
    const Descriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.Fd < 0)
        return Read_Failure(path, System_Reason(errno));
    struct stat status = {};
    if (::fstat(file.Fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > bounds.Max_Bytes)
        return Read_Failure(path, Too_Large(bounds));
    QByteArray bytes;
    QByteArray chunk(Chunk_Bytes, Qt::Uninitialized);
    for (;;) {
        if (!Wait_Readable(file.Fd, bounds))
            return Read_Failure(path, QStringLiteral("reading stopped by a signal"));
        const ssize_t got = ::read(file.Fd, chunk.data(), size_t(chunk.size()));
        if (got == 0)
            return bytes;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return Read_Failure(path, System_Reason(errno));
        }
        if (bytes.size() + got > bounds.Max_Bytes)
            return Read_Failure(path, Too_Large(bounds));
        bytes.append(chunk.constData(), got);
    }
}
