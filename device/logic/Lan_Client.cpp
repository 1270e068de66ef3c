#include "Lan_Client.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Lan_Protocol;

namespace {

QString Errno_Text()
{
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace

Lan_Client::Lan_Client(Lan_Client_Timing timing) : Timing(timing) {}

Lan_Client::~Lan_Client()
{
    if (Fd >= 0)
        ::close(Fd);
}

Result<> Lan_Client::Open(const QString& ip_address, uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (inet_pton(AF_INET, ip_address.toLatin1().constData(), &to.sin_addr) != 1)
        return Fail(QStringLiteral("not an IPv4 address: \"%1\"").arg(ip_address));
    if (Fd >= 0)
        ::close(Fd);
    Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Connecting a datagram socket keeps datagrams of other senders out.
    if (Fd < 0 || ::connect(Fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        return Fail(Errno_Text());
    return {};
}

Result<> Lan_Client::Send_Only(Packet request)
{
    request.Sequence = Next_Sequence++;
    const QByteArray bytes = Encode(request);
    if (::send(Fd, bytes.constData(), size_t(bytes.size()), 0) < 0)
        return Fail(Errno_Text());
    return {};
}

bool Lan_Client::Wait_For_Reply(const Packet& request, Packet* reply)
{
    QElapsedTimer clock;
    clock.start();
    char buf[2048];
    while (clock.elapsed() < Timing.Reply_Timeout_Ms && !Stopping()) {
        if (Pump)
            Pump();
        pollfd pfd{Fd, POLLIN, 0};
        const int left = int(Timing.Reply_Timeout_Ms - clock.elapsed());
        if (::poll(&pfd, 1, qBound(0, left, 10)) > 0) {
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
    request.Sequence = Next_Sequence++;
    const QByteArray bytes = Encode(request);
    for (int send = 0; send < Timing.Max_Sends && !Stopping(); ++send) {
        if (::send(Fd, bytes.constData(), size_t(bytes.size()), 0) < 0 && errno != ECONNREFUSED)
            return Fail(Errno_Text());
        Packet reply;
        if (Wait_For_Reply(request, &reply))
            return reply;
    }
    if (Stopping())
        return Fail(Stopped_Message);
    return Fail(QStringLiteral("no answer from the device after %1 attempts").arg(Timing.Max_Sends));
}
