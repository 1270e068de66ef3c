#pragma once
// The reachability check before an Ethernet update: echo requests to the
// device for at most about five seconds.
#include "Icmp_Echo.h"

#include <QString>
#include <functional>

// The data text that travels in every echo request.
inline const QByteArray Ping_Data_Text = QByteArrayLiteral("abcdefghijklmnopqrstuvwa");
constexpr int Ping_Receive_Timeout_Ms = 400;
constexpr int Ping_Total_Ms = 5000;

// What the check needs from the outside, replaceable by tests.
struct Ping_Environment
{
    Echo_Client* echo = nullptr;
    std::function<qint64()> now_ms; // a millisecond tick count
    std::function<void(int)> sleep_ms;
    std::function<void()> process_messages; // keeps the window alive
};

// The environment of the running program: the real ICMP client, the
// monotonic clock, and the application's event processing.
Ping_Environment Program_Ping_Environment(Echo_Client& echo);

// ping_res after a reply: 1 when it carried data, 2 when it did not (the
// time-out of a request).
int PingReply(int bytes_received);

// Pings host until two answers were counted or 5000 ms have passed; true
// when the last attempt was answered. ping_res ends as 0 (nothing
// reported, or the first attempt could not be sent), 1 or 2.
bool Send_Ping(const QString& host, const Ping_Environment& env, int& ping_res, QString* error = nullptr);
