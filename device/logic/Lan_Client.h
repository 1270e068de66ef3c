#pragma once
// The LanFlash side of the boot-loader protocol: one request at a time,
// each answered or retried a bounded number of times.
#include "Event_Wait.h"
#include "Lan_Protocol.h"
#include "Result.h"

#include <QString>
#include <functional>

struct Lan_Client_Timing
{
    int Reply_Timeout_Ms = 300;
    int Max_Sends = 8; // sends of one request in all
};

// Why the last request of a client failed, for callers that act on it.
enum class Lan_Failure
{
    None,
    Unusable_Address, // not an IPv4 address, or the system refused the socket or the send
    No_Answer,        // every send went unanswered
    Stopped           // a stop was requested
};

class Lan_Client
{
public:
    explicit Lan_Client(Lan_Client_Timing timing = {});
    ~Lan_Client();
    Lan_Client(const Lan_Client&) = delete;
    Lan_Client& operator=(const Lan_Client&) = delete;

    // Aims the client at a device's IPv4 address and UDP port. The requests
    // go on being numbered where they were.
    Result<> Open(const QString& ip_address, uint16_t port);

    // Sends request until a reply that answers it arrives, and returns that
    // reply whatever its status (the protocol's decoders judge it). Fails
    // after the last send went unanswered, or when a stop was requested.
    Result<Lan_Protocol::Packet> Transact(Lan_Protocol::Packet request);

    // Requests that are fire-and-forget for the device's application
    // (the switch to the boot loader restarts it: no reply is promised).
    Result<> Send_Only(Lan_Protocol::Packet request);

    // Waits ms with the pump running; false when a stop ended the wait.
    bool Idle(int ms);

    // The kind of the last failure of Open, Transact or Send_Only.
    Lan_Failure Last_Failure() const { return Failure_Kind; }

    // From any thread: a running wait looks at Stop_Requested at once
    // instead of at its next 10 ms slice.
    void Wake();

    // Called once per request and every 10 ms while waiting for its reply
    // (a stop check of the caller's own).
    std::function<void()> Pump;
    // The wait of a client on a thread whose events must go on (the GUI
    // thread): it waits for the socket through Until, woken when a datagram
    // arrives. Null, or a wait that keeps no events (a thread of its own, a
    // simulated clock): the client blocks in poll instead.
    Event_Wait* Wait = nullptr;
    // Asked while waiting: true ends the wait and the request at once.
    std::function<bool()> Stop_Requested;

    // With a Wait: the most a reply is waited for without the events going on.
    static constexpr int Events_Interval_Ms = 20;

    static inline const QString Stopped_Message = QStringLiteral("stopped before the job ended");

private:
    bool Wait_For_Reply(const Lan_Protocol::Packet& request, Lan_Protocol::Packet* reply);
    bool Wait_With_Events(const Lan_Protocol::Packet& request, Lan_Protocol::Packet* reply);
    // Polls the socket (when fd >= 0) and the wake-up for at most ms; true
    // when the socket is readable.
    bool Poll(int fd, int ms);
    bool Stopping() const { return Stop_Requested && Stop_Requested(); }
    bool Waits_With_Events() const { return Wait && Wait->Keeps_Events(); }
    // Takes the datagrams that have arrived; true once one answers request.
    bool Take_Reply(const Lan_Protocol::Packet& request, Lan_Protocol::Packet* reply);
    Failure Failed(Lan_Failure kind, QString message);

    Lan_Client_Timing Timing;
    int Fd = -1;
    int Wake_Fd = -1;
    uint16_t Next_Sequence = 1;
    qint64 Last_Events_Ms = -1; // on Wait's clock, when the events last went on
    Lan_Failure Failure_Kind = Lan_Failure::None;
};
