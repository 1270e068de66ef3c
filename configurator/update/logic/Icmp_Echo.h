#pragma once
// ICMP echo (ping) over IPv4: the interface the reachability check talks
// to, and the real client over an ICMP socket.
#include "Event_Wait.h"

#include <QByteArray>
#include <QString>
#include <functional>

struct sockaddr_in;

// What one echo request gave: ok false when it could not be sent at all
// (an address that is not a dotted IPv4 address, no ICMP socket, a network
// error); otherwise bytes_received is 0 after the time-out.
struct Echo_Outcome
{
    bool Ok = false;
    int Bytes_Received = 0;
    QString Error;
};

class Echo_Client
{
public:
    virtual ~Echo_Client() = default;
    // Sends one echo request carrying data to host and waits at most
    // timeout_ms for its reply through wait, whose events go on meanwhile.
    virtual Echo_Outcome Ping(const QString& host, const QByteArray& data, int timeout_ms,
                              Event_Wait& wait) = 0;
    // False when this user may not send pings at all on this system: a
    // failed request is then no fault of the address.
    virtual bool Pings_Permitted() { return true; }
};

// The echo client over a datagram ICMP socket (allowed for users in the
// system's ping group range), else a raw one (needs CAP_NET_RAW).
// Host names are never looked up: only a dotted IPv4 address is accepted.
class Icmp_Echo_Client : public Echo_Client
{
public:
    // Opens an ICMP socket of the given type (SOCK_DGRAM or SOCK_RAW): fd or
    // -1 with errno set. Tests hand in one that fails as a system would.
    using Socket_Opener = std::function<int(int type)>;

    explicit Icmp_Echo_Client(Socket_Opener open_socket = {});
    ~Icmp_Echo_Client() override;
    Echo_Outcome Ping(const QString& host, const QByteArray& data, int timeout_ms, Event_Wait& wait) override;
    // False when neither socket could be opened for lack of permission:
    // the user is outside the system's ping group range and lacks
    // CAP_NET_RAW.
    bool Pings_Permitted() override;

private:
    bool Open_Socket(QString* error);
    bool Take_Reply(const sockaddr_in& to, uint16_t seq, Echo_Outcome& out);
    Socket_Opener Opener;
    int Fd = -1;
    bool Raw = false;
    bool Not_Permitted = false;
    uint16_t Identifier = 0;
    uint16_t Sequence = 0;
};

// The ICMP message of an echo request: 8-byte header, then data repeated
// to fill packet_size bytes in all, checksum filled in.
QByteArray Build_Echo_Request(uint16_t identifier, uint16_t sequence, const QByteArray& data,
                              int packet_size);
// Internet checksum (one's complement of the one's complement sum).
uint16_t Icmp_Checksum(const QByteArray& bytes);
