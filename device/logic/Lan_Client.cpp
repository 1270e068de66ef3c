#include "Lan_Client.h"

#include <QElapsedTimer>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Lan_Protocol;

namespace {

QString Errno_Text()
{
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace

Lan_Client::Lan_Client(Lan_Client_Timing timing)
    : Timing(timing), Wake_Fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

Lan_Client::~Lan_Client()
{
    if (Fd >= 0)
        ::close(Fd);
    if (Wake_Fd >= 0)
        ::close(Wake_Fd);
}

Failure Lan_Client::Failed(Lan_Failure kind, QString message)
{
    Failure_Kind = kind;
    return Fail(std::move(message));
}

Result<> Lan_Client::Open(const QString& ip_address, uint16_t port)
{
    Failure_Kind = Lan_Failure::None;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, ip_address.toLatin1().constData(), &to.sin_addr) != 1)
        return Failed(Lan_Failure::Unusable_Address,
                      QStringLiteral("not an IPv4 address: \"%1\"").arg(ip_address));
    if (Fd >= 0)
        ::close(Fd);
    Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Connecting a datagram socket keeps datagrams of other senders out.
    if (Fd < 0 || ::connect(Fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        return Failed(Lan_Failure::Unusable_Address, Errno_Text());
    return {};
}

Result<> Lan_Client::Send_Only(Packet request)
{
    Failure_Kind = Lan_Failure::None;
    request.Sequence = Next_Sequence++;
    const QByteArray bytes = Encode(request);
    if (::send(Fd, bytes.constData(), size_t(bytes.size()), 0) < 0)
        return Failed(Lan_Failure::Unusable_Address, Errno_Text());
    return {};
}

void Lan_Client::Wake()
{
    const uint64_t one = 1;
    if (Wake_Fd >= 0 && ::write(Wake_Fd, &one, sizeof one) < 0) {
        // Already woken many times over: the counter is full, the wait sees it.
    }
    if (Wait)
        Wait->Wake();
}

bool Lan_Client::Poll(int fd, int ms)
{
    pollfd pfd[2] = {{Wake_Fd, POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(pfd, fd >= 0 ? 2 : 1, ms) <= 0)
        return false;
    if (pfd[0].revents & POLLIN) {
        uint64_t count = 0;
        if (::read(Wake_Fd, &count, sizeof count) < 0) {
            // Drained by an earlier read: nothing to do.
        }
    }
    return fd >= 0 && (pfd[1].revents & POLLIN);
}

bool Lan_Client::Idle(int ms)
{
    if (Waits_With_Events()) {
        Wait->Until(
            [this] {
                if (Pump)
                    Pump();
                return Stopping();
            },
            ms);
        Last_Events_Ms = Wait->Now_Ms();
        return !Stopping();
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !Stopping()) {
        if (Pump)
            Pump();
        Poll(-1, int(qBound(qint64(0), ms - clock.elapsed(), qint64(10))));
    }
    return !Stopping();
}

bool Lan_Client::Take_Reply(const Packet& request, Packet* reply)
{
    char buf[2048];
    for (;;) {
        // A refused datagram (nobody listens yet) shows up as an error
        // here; it counts like a lost packet.
        const ssize_t n = ::recv(Fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == ECONNREFUSED || errno == EINTR))
            continue;
        if (n < 0)
            return false; // nothing more has arrived
        const auto packet = Decode(QByteArray(buf, int(n)));
        if (packet && Is_Reply_To(*packet, request)) {
            *reply = *packet;
            return true;
        }
    }
}

// Events are let go on at most once per Events_Interval_Ms: a reply that
// comes within the rest of the interval is taken from the socket alone, so
// that a window following a fast job is not repainted after every request.
bool Lan_Client::Wait_With_Events(const Packet& request, Packet* reply)
{
    const qint64 start = Wait->Now_Ms();
    if (Last_Events_Ms >= 0 && start - Last_Events_Ms < Events_Interval_Ms && !Stopping()) {
        const qint64 quiet =
            qMin<qint64>(Events_Interval_Ms - (start - Last_Events_Ms), Timing.Reply_Timeout_Ms);
        if (Poll(Fd, int(quiet)) && Take_Reply(request, reply))
            return true;
    }
    // The wait asks again as soon as a datagram has arrived, not at its
    // next check step; the notifier rests until the datagrams are taken.
    QSocketNotifier readable(qintptr(Fd), QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &readable, [this, &readable] {
        readable.setEnabled(false);
        Wait->Wake();
    });
    bool answered = false;
    Wait->Until(
        [&] {
            if (Pump)
                Pump();
            answered = answered || Take_Reply(request, reply);
            readable.setEnabled(!answered);
            return answered || Stopping();
        },
        qMax<qint64>(0, Timing.Reply_Timeout_Ms - (Wait->Now_Ms() - start)));
    Last_Events_Ms = Wait->Now_Ms();
    return answered;
}

bool Lan_Client::Wait_For_Reply(const Packet& request, Packet* reply)
{
    if (Waits_With_Events())
        return Wait_With_Events(request, reply);
    QElapsedTimer clock;
    clock.start();
    char buf[2048];
    while (clock.elapsed() < Timing.Reply_Timeout_Ms && !Stopping()) {
        if (Pump)
            Pump();
        const int left = int(Timing.Reply_Timeout_Ms - clock.elapsed());
        if (Poll(Fd, qBound(0, left, 10))) {
            // A refused datagram (nobody listens yet) shows up as an error
            // here; it counts like a lost packet.
            const ssize_t n = ::recv(Fd, buf, sizeof buf, 0);
            if (n > 0) {
                const auto packet = Decode(QByteArray(buf, int(n)));
                if (packet && Is_Reply_To(*packet, request)) {
                    *reply = *packet;
                    return true;
                }
            }
        }
    }
    return false;
}

Result<Packet> Lan_Client::Transact(Packet request)
{
    Failure_Kind = Lan_Failure::None;
    request.Sequence = Next_Sequence++;
    const QByteArray bytes = Encode(request);
    for (int send = 0; send < Timing.Max_Sends && !Stopping(); ++send) {
        if (::send(Fd, bytes.constData(), size_t(bytes.size()), 0) < 0 && errno != ECONNREFUSED)
            return Failed(Lan_Failure::Unusable_Address, Errno_Text());
        Packet reply;
        if (Wait_For_Reply(request, &reply))
            return reply;
    }
    if (Stopping())
        return Failed(Lan_Failure::Stopped, Stopped_Message);
    return Failed(Lan_Failure::No_Answer,
                  QStringLiteral("no answer from the device after %1 attempts").arg(Timing.Max_Sends));
}
