#pragma once
// The reachability check before an Ethernet update: echo requests to the
// device for at most about five seconds.
#include "Event_Wait.h"
#include "Icmp_Echo.h"
#include "Result.h"

#include <QString>

// The data text that travels in every echo request.
inline const QByteArray Ping_Data_Text = QByteArrayLiteral("abcdefghijklmnopqrstuvwa");
constexpr int Ping_Receive_Timeout_Ms = 400;
constexpr int Ping_Total_Ms = 5000;
// The pause after each attempt, in which the window repaints.
constexpr int Ping_Pause_Ms = 10;

// What the check needs from the outside, replaceable by tests: the echo
// client, and the wait that keeps the clock and lets the window's events
// (input too) go on while the device is asked.
struct Ping_Environment
{
    Echo_Client* echo = nullptr;
    Event_Wait* wait = nullptr;
};

// The values of ping_res: what the last echo request gave.
enum Ping_Res_Value : int
{
    Ping_Res_None = 0,      // nothing reported, or no request could be sent
    Ping_Res_Answered = 1,  // the reply carried data
    Ping_Res_Timed_Out = 2, // no reply within the request's time-out
};

// ping_res after a reply: answered when it carried data, else timed out.
int PingReply(int bytes_received);

// Pings host until two answers were counted or 5000 ms have passed; true
// when the last attempt was answered. Fails, with the reason, when a
// request could not be sent at all (an address that is not a dotted IPv4
// address, no ICMP socket). ping_res ends as one of Ping_Res_Value.
Result<bool> Send_Ping(const QString& host, const Ping_Environment& env, int& ping_res);
