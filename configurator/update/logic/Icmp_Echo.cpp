#include "Icmp_Echo.h"

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Echo_Packet_Size = 1024;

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
    : Opener(std::move(open_socket)), Identifier(uint16_t(getpid() & 0xFFFF))
{
    if (!Opener)
        Opener = [](int type) { return ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP); };
}

Icmp_Echo_Client::~Icmp_Echo_Client()
{
    if (Fd >= 0)
        ::close(Fd);
}

bool Icmp_Echo_Client::Open_Socket(QString* error)
{
    if (Fd >= 0)
        return true;
    Fd = Opener(SOCK_DGRAM);
    Raw = false;
    if (Fd < 0) {
        const int dgram_err = errno;
        Fd = Opener(SOCK_RAW);
        Raw = true;
        if (Fd < 0) {
            const int raw_err = errno;
            Not_Permitted = Is_Permission_Error(dgram_err) && Is_Permission_Error(raw_err);
            *error = QStringLiteral("no ICMP socket: %1 (datagram), %2 (raw)")
                         .arg(Errno_Text(dgram_err), Errno_Text(raw_err));
            return false;
        }
    }
    Not_Permitted = false;
    return true;
}

bool Icmp_Echo_Client::Pings_Permitted()
{
    QString error;
    return Open_Socket(&error) || !Not_Permitted;
}

// Reads what has arrived without waiting; true once the reply to request
// seq from to is among it (its size is then in out).
bool Icmp_Echo_Client::Take_Reply(const sockaddr_in& to, uint16_t seq, Echo_Outcome& out)
{
    unsigned char buf[2048];
    for (;;) {
        sockaddr_in from{};
        socklen_t from_len = sizeof from;
        const ssize_t n =
            ::recvfrom(Fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n < 0)
            return false;
        const int at = Icmp_Offset(buf, n, Raw);
        if (at >= 0 && n >= at + 8 && from.sin_addr.s_addr == to.sin_addr.s_addr
            && buf[at] == ICMP_ECHOREPLY) {
            const uint16_t reply_seq = uint16_t(buf[at + 6] << 8 | buf[at + 7]);
            const uint16_t reply_id = uint16_t(buf[at + 4] << 8 | buf[at + 5]);
            // The kernel picks the identifier of a datagram socket.
            if (reply_seq == seq && (!Raw || reply_id == Identifier)) {
                out.Bytes_Received = int(n - at);
                return true;
            }
        }
    }
}

Echo_Outcome Icmp_Echo_Client::Ping(const QString& host, const QByteArray& data, int timeout_ms,
                                    Event_Wait& wait)
{
    Echo_Outcome out;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (inet_pton(AF_INET, host.toLatin1().constData(), &to.sin_addr) != 1) {
        out.Error = QStringLiteral("not an IPv4 address: %1").arg(host);
        return out;
    }
    if (!Open_Socket(&out.Error))
        return out;

    const uint16_t seq = ++Sequence;
    const QByteArray request = Build_Echo_Request(Identifier, seq, data, Echo_Packet_Size);
    if (::sendto(Fd, request.constData(), size_t(request.size()), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to)
        < 0) {
        out.Error = Errno_Text(errno);
        return out;
    }
    out.Ok = true;

    // The socket wakes the wait when something arrives; the wait's own
    // checks read too, so a reply is found whatever clock the wait keeps.
    QSocketNotifier readable(Fd, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &readable, [&wait] { wait.Wake(); });
    wait.Until([&] { return Take_Reply(to, seq, out); }, timeout_ms);
    return out;
}
