#pragma once
// The LanFlash side of the boot-loader protocol: one request at a time,
// each answered or retried a bounded number of times.
#include "Lan_Protocol.h"
#include "Result.h"

#include <QString>
#include <functional>

struct Lan_Client_Timing
{
    int Reply_Timeout_Ms = 300;
    int Max_Sends = 8; // sends of one request in all
};

class Lan_Client
{
public:
    explicit Lan_Client(Lan_Client_Timing timing = {});
    ~Lan_Client();
    Lan_Client(const Lan_Client&) = delete;
    Lan_Client& operator=(const Lan_Client&) = delete;

    // Aims the client at a device's IPv4 address and UDP port.
    Result<> Open(const QString& ip_address, uint16_t port);

    // Sends request until a reply that answers it arrives, and returns that
    // reply whatever its status (the protocol's decoders judge it). Fails
    // after the last send went unanswered, or when a stop was requested.
    Result<Lan_Protocol::Packet> Transact(Lan_Protocol::Packet request);

    // Requests that are fire-and-forget for the device's application
    // (the switch to the boot loader restarts it: no reply is promised).
    Result<> Send_Only(Lan_Protocol::Packet request);

    // Called once per request and every 10 ms while waiting for its reply
    // (keeps a window alive).
    std::function<void()> Pump;
    // Asked while waiting: true ends the wait and the request at once.
    std::function<bool()> Stop_Requested;

    static inline const QString Stopped_Message = QStringLiteral("stopped before the job ended");

private:
    bool Wait_For_Reply(const Lan_Protocol::Packet& request, Lan_Protocol::Packet* reply);
    bool Stopping() const { return Stop_Requested && Stop_Requested(); }

    Lan_Client_Timing Timing;
    int Fd = -1;
    uint16_t Next_Sequence = 1;
};
