#include "Serial_Port.h"

#include <linux/serial.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool Means_Gone(int err)
{
    return err == EIO || err == ENXIO || err == ENODEV;
}

// A device without modem lines (a pseudo-terminal) refuses DTR this way.
bool Means_No_Modem_Lines(int err)
{
    return err == ENOTTY || err == EINVAL;
}

// The adapter's low-latency mode shortens the driver's receive batching from
// several milliseconds to none; drivers without it simply refuse.
void Try_Low_Latency(int fd)
{
    serial_struct info{};
    if (ioctl(fd, TIOCGSERIAL, &info) != 0)
        return;
    info.flags |= ASYNC_LOW_LATENCY;
    ioctl(fd, TIOCSSERIAL, &info);
}

} // namespace

Serial_Port::~Serial_Port()
{
    Close();
}

int Serial_Port::Open(const std::string& path)
{
    Close();
    // Non-blocking so that opening never waits for a carrier line.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Saved_Errno = errno;
    // The lock keeps out a second program even where TIOCEXCL does not (root).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return Saved_Errno = err;
    }
    Port_Fd = fd;
    const int err = Configure_Line();
    if (err != 0) {
        Close();
        return Saved_Errno = err;
    }
    return 0;
}

int Serial_Port::Configure_Line()
{
    if (ioctl(Port_Fd, TIOCEXCL) != 0 && !Means_No_Modem_Lines(errno))
        return errno;
    termios tio{};
    if (tcgetattr(Port_Fd, &tio) != 0)
        return errno;
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0)
        return errno;
    if (tcsetattr(Port_Fd, TCSANOW, &tio) != 0)
        return errno;
    const int dtr = TIOCM_DTR;
    if (ioctl(Port_Fd, TIOCMBIS, &dtr) != 0 && !Means_No_Modem_Lines(errno))
        return errno;
    Try_Low_Latency(Port_Fd);
    return 0;
}

void Serial_Port::Close()
{
    if (Port_Fd < 0)
        return;
    // A pseudo-terminal outlives this descriptor: leave it open to the next user.
    ioctl(Port_Fd, TIOCNXCL);
    ::close(Port_Fd);
    Port_Fd = -1;
}

Port_Status Serial_Port::Fail(int err)
{
    Saved_Errno = err;
    return Means_Gone(err) ? Port_Status::Gone : Port_Status::Error;
}

Port_Status Serial_Port::Drain()
{
    if (Port_Fd < 0)
        return Fail(EBADF);
    while (tcdrain(Port_Fd) != 0) {
        if (errno != EINTR)
            return Fail(errno);
    }
    return Port_Status::Ok;
}

Port_Status Serial_Port::Write_All(const uint8_t* data, size_t n)
{
    if (Port_Fd < 0)
        return Fail(EBADF);
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(Port_Fd, data + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            return Fail(errno);
        pollfd p{Port_Fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, 1000);
        if (r < 0 && errno != EINTR)
            return Fail(errno);
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return Fail(EIO);
        if (r == 0)
            return Fail(ETIMEDOUT); // a line that takes no bytes for a second is stuck
    }
    return Port_Status::Ok;
}

Port_Status Serial_Port::Read(uint8_t* buffer, size_t max, size_t& got)
{
    got = 0;
    if (Port_Fd < 0)
        return Fail(EBADF);
    bool seen_readable = false;
    for (;;) {
        const ssize_t r = ::read(Port_Fd, buffer, max);
        if (r > 0) {
            got = static_cast<size_t>(r);
            return Port_Status::Ok;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && errno != EAGAIN)
            return Fail(errno);
        // A raw line with nothing waiting reads 0 as well; only a descriptor
        // that stays readable while reading nothing has lost its adapter.
        pollfd p{Port_Fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return Port_Status::Ok;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            return Fail(EIO);
        if (seen_readable)
            return Fail(EIO);
        seen_readable = true; // bytes may have arrived since the read: read once more
    }
}

Port_Status Serial_Port::Waiting(size_t& count)
{
    count = 0;
    if (Port_Fd < 0)
        return Fail(EBADF);
    int n = 0;
    if (ioctl(Port_Fd, FIONREAD, &n) != 0)
        return Fail(errno);
    count = static_cast<size_t>(n);
    return Port_Status::Ok;
}

Port_Status Serial_Port::Wait_Readable(int timeout_ms, int wake_fd)
{
    if (Port_Fd < 0)
        return Fail(EBADF);
    pollfd p[2] = {{Port_Fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const nfds_t n = wake_fd >= 0 ? 2 : 1;
    const int r = ::poll(p, n, timeout_ms < 0 ? 0 : timeout_ms);
    if (r < 0)
        return errno == EINTR ? Port_Status::Timeout : Fail(errno);
    if (r == 0)
        return Port_Status::Timeout;
    if (n == 2 && (p[1].revents & POLLIN))
        return Port_Status::Woken;
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))
        return Fail(EIO);
    return Port_Status::Ok;
}
