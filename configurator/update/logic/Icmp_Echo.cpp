#include "Icmp_Echo.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Echo_Packet_Size = 1024;
constexpr int Pump_Step_Ms = 10;

QString Errno_Text(int err)
{
    return QString::fromLocal8Bit(strerror(err));
}

// A datagram ICMP socket is refused with EACCES outside the ping group
// range; a raw one with EPERM without CAP_NET_RAW.
bool Is_Permission_Error(int err)
{
    return err == EACCES || err == EPERM;
}

// Offset of the ICMP message in what a socket hands us: a raw socket
// delivers the IP header too.
int Icmp_Offset(const unsigned char* buf, ssize_t n, bool raw)
{
    if (!raw)
        return 0;
    if (n < 20)
        return -1;
    return (buf[0] & 0x0F) * 4;
}

} // namespace

uint16_t Icmp_Checksum(const QByteArray& bytes)
{
    uint32_t sum = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    int n = bytes.size();
    for (; n > 1; p += 2, n -= 2)
        sum += uint32_t(p[0]) << 8 | p[1];
    if (n == 1)
        sum += uint32_t(p[0]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

QByteArray Build_Echo_Request(uint16_t identifier, uint16_t sequence, const QByteArray& data, int packet_size)
{
    QByteArray msg(packet_size, '\0');
    msg[0] = char(ICMP_ECHO);
    msg[1] = 0;
    msg[4] = char(identifier >> 8);
    msg[5] = char(identifier & 0xFF);
    msg[6] = char(sequence >> 8);
    msg[7] = char(sequence & 0xFF);
    for (int i = 8; i < packet_size && !data.isEmpty(); ++i)
        msg[i] = data[(i - 8) % data.size()];
    const uint16_t sum = Icmp_Checksum(msg);
    msg[2] = char(sum >> 8);
    msg[3] = char(sum & 0xFF);
    return msg;
}

Icmp_Echo_Client::Icmp_Echo_Client(Socket_Opener open_socket)
    : open_socket_(std::move(open_socket)), identifier_(uint16_t(getpid() & 0xFFFF))
{
    if (!open_socket_)
        open_socket_ = [](int type) { return ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP); };
}

Icmp_Echo_Client::~Icmp_Echo_Client()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Icmp_Echo_Client::Open_Socket(QString* error)
{
    if (fd_ >= 0)
        return true;
    fd_ = open_socket_(SOCK_DGRAM);
    raw_ = false;
    if (fd_ < 0) {
        const int dgram_err = errno;
        fd_ = open_socket_(SOCK_RAW);
        raw_ = true;
        if (fd_ < 0) {
            const int raw_err = errno;
            not_permitted_ = Is_Permission_Error(dgram_err) && Is_Permission_Error(raw_err);
            *error = QStringLiteral("no ICMP socket: %1 (datagram), %2 (raw)")
                         .arg(Errno_Text(dgram_err), Errno_Text(raw_err));
            return false;
        }
    }
    not_permitted_ = false;
    return true;
}

bool Icmp_Echo_Client::Pings_Permitted()
{
    QString error;
    return Open_Socket(&error) || !not_permitted_;
}

Echo_Outcome Icmp_Echo_Client::Ping(const QString& host, const QByteArray& data, int timeout_ms,
                                    const std::function<void()>& pump)
{
    Echo_Outcome out;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (inet_pton(AF_INET, host.toLatin1().constData(), &to.sin_addr) != 1) {
        out.error = QStringLiteral("not an IPv4 address: %1").arg(host);
        return out;
    }
    if (!Open_Socket(&out.error))
        return out;

    const uint16_t seq = ++sequence_;
    const QByteArray request = Build_Echo_Request(identifier_, seq, data, Echo_Packet_Size);
    if (::sendto(fd_, request.constData(), size_t(request.size()), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to)
        < 0) {
        out.error = Errno_Text(errno);
        return out;
    }
    out.ok = true;

    QElapsedTimer clock;
    clock.start();
    unsigned char buf[2048];
    while (clock.elapsed() < timeout_ms) {
        pollfd pfd{fd_, POLLIN, 0};
        const int wait = int(qMin<qint64>(Pump_Step_Ms, timeout_ms - clock.elapsed()));
        if (::poll(&pfd, 1, qMax(wait, 0)) > 0) {
            sockaddr_in from{};
            socklen_t from_len = sizeof from;
            const ssize_t n =
                ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &from_len);
            const int at = n > 0 ? Icmp_Offset(buf, n, raw_) : -1;
            if (at >= 0 && n >= at + 8 && from.sin_addr.s_addr == to.sin_addr.s_addr
                && buf[at] == ICMP_ECHOREPLY) {
                const uint16_t reply_seq = uint16_t(buf[at + 6] << 8 | buf[at + 7]);
                const uint16_t reply_id = uint16_t(buf[at + 4] << 8 | buf[at + 5]);
                // The kernel picks the identifier of a datagram socket.
                if (reply_seq == seq && (!raw_ || reply_id == identifier_)) {
                    out.bytes_received = int(n - at);
                    return out;
                }
            }
        }
        if (pump)
            pump();
    }
    return out;
}
