#pragma once
// The LanFlash side of the boot-loader protocol: one request at a time,
// each answered or retried a bounded number of times.
#include "Lan_Protocol.h"

#include <QString>
#include <functional>

struct Lan_Client_Timing
{
    int reply_timeout_ms = 300;
    int max_sends = 8; // sends of one request in all
};

class Lan_Client
{
public:
    explicit Lan_Client(Lan_Client_Timing timing = {});
    ~Lan_Client();
    Lan_Client(const Lan_Client&) = delete;
    Lan_Client& operator=(const Lan_Client&) = delete;

    // Aims the client at a device's IPv4 address and UDP port.
    bool Open(const QString& ip_address, uint16_t port, QString* error);

    // Sends request until its reply arrives; false after the last send went
    // unanswered, or when the reply reports a status other than OK.
    bool Transact(Lan_Protocol::Packet request, Lan_Protocol::Packet* reply, QString* error);

    // Called while waiting for replies (keeps a window alive).
    std::function<void()> pump;

    // Requests that are fire-and-forget for the device's application
    // (the switch to the boot loader restarts it: no reply is promised).
    bool Send_Only(Lan_Protocol::Packet request, QString* error);

private:
    bool Wait_For_Reply(const Lan_Protocol::Packet& request, Lan_Protocol::Packet* reply);
    Lan_Client_Timing timing_;
    int fd_ = -1;
    uint16_t next_sequence_ = 1;
};

QString Status_Text(uint8_t status);
