/*
 * Exchanges packets with one device over a UDP socket and makes up for lost datagrams by sending
 * again. Open must succeed before Send_Only or Transact is used. Both take their sequence number
 * from the same counter, and Transact hands each sent request to Wait_For_Reply, which drops
 * packets that do not answer it.
 */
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

Lan_Client::Lan_Client(Lan_Client_Timing timing) : timing_(timing) {}

Lan_Client::~Lan_Client()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Lan_Client::Open(const QString& ip_address, uint16_t port, QString* error)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Only numeric addresses pass; host names are not looked up. The test comes before the old
    // socket is closed, so a bad address leaves an earlier connection usable.
    if (inet_pton(AF_INET, ip_address.toLatin1().constData(), &to.sin_addr) != 1) {
        *error = QStringLiteral("not an IPv4 address: \"%1\"").arg(ip_address);
        return false;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Connecting a datagram socket keeps datagrams of other senders out.
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

// Success means that the system took the datagram, not that the device received it.
bool Lan_Client::Send_Only(Packet request, QString* error)
{
    request.sequence = next_sequence_++;
    const QByteArray bytes = Encode(request);
    if (::send(fd_, bytes.constData(), size_t(bytes.size()), 0) < 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

bool Lan_Client::Wait_For_Reply(const Packet& request, Packet* reply)
{
    QElapsedTimer clock;
    clock.start();
    char buf[2048];
    while (clock.elapsed() < timing_.reply_timeout_ms) {
        pollfd pfd{fd_, POLLIN, 0};
        const int left = int(timing_.reply_timeout_ms - clock.elapsed());
        // Waits of at most 10 ms keep pump running while the device is silent. The time may run
        // out between the loop test and this line, and a negative timeout would make poll wait
        // forever, hence the lower bound of 0.
        if (::poll(&pfd, 1, qBound(0, left, 10)) > 0) {
            // A refused datagram (nobody listens yet) shows up as an error
            // here; it counts like a lost packet.
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                const auto packet = Decode(QByteArray(buf, int(n)));
                // Other packets are ignored without ending the wait, but they do not extend it
                // either.
                if (packet && Is_Reply_To(*packet, request)) {
                    *reply = *packet;
                    return true;
                }
            }
        }
        if (pump)
            pump();
    }
    return false;
}

bool Lan_Client::Transact(Packet request, Packet* reply, QString* error)
{
    // The number is set once, before the loop, so every resend is identical and a late answer to
    // an earlier send is still accepted.
    request.sequence = next_sequence_++;
    const QByteArray bytes = Encode(request);
    for (int send = 0; send < timing_.max_sends; ++send) {
        // A refusal reported here stems from an earlier datagram, so it uses up one attempt
        // instead of ending the request. With 3 sends of 200 ms each, a silent device is given up
        // after about 600 ms.
        if (::send(fd_, bytes.constData(), size_t(bytes.size()), 0) < 0 && errno != ECONNREFUSED) {
            *error = QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        if (Wait_For_Reply(request, reply)) {
            // A refusal by the device is an answer, so it is not sent again.
            if (reply->status != Status_Ok) {
                *error = QStringLiteral("the device refused the request at 0x%1: %2")
                             .arg(request.address, 5, 16, QLatin1Char('0'))
                             .arg(Status_Text(reply->status));
                return false;
            }
            return true;
        }
    }
    *error = QStringLiteral("no answer from the device after %1 attempts").arg(timing_.max_sends);
    return false;
}

QString Status_Text(uint8_t status)
{
    switch (status) {
    case Status_Ok:
        return QStringLiteral("OK");
    case Status_Bad_Address:
        return QStringLiteral("address outside the device memory");
    case Status_Bad_Opcode:
        return QStringLiteral("unknown request");
    case Status_Bad_Length:
        return QStringLiteral("bad length");
    // An unknown status keeps its number in the message.
    default:
        return QStringLiteral("status %1").arg(status);
    }
}
