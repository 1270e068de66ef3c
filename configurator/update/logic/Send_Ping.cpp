#include "Send_Ping.h"

#include <arpa/inet.h>

namespace {

// Only a dotted IPv4 address is pinged: a byte above 255, an empty byte or
// letters make the check fail before anything is sent, whatever the echo
// client behind it would make of the text.
bool Is_Dotted_IPv4(const QString& host)
{
    in_addr address{};
    return inet_pton(AF_INET, host.toLatin1().constData(), &address) == 1;
}

} // namespace

int PingReply(int bytes_received)
{
    return bytes_received > 0 ? Ping_Res_Answered : Ping_Res_Timed_Out;
}

Result<bool> Send_Ping(const QString& host, const Ping_Environment& env, int& ping_res)
{
    ping_res = Ping_Res_None;
    if (!Is_Dotted_IPv4(host))
        return Fail(QStringLiteral("not an IPv4 address: %1").arg(host));
    Event_Wait& wait = *env.wait;
    const qint64 start = wait.Now_Ms();
    int answers = 0;
    for (;;) {
        const Echo_Outcome outcome = env.echo->Ping(host, Ping_Data_Text, Ping_Receive_Timeout_Ms, wait);
        if (!outcome.Ok)
            return Fail(outcome.Error);
        ping_res = PingReply(outcome.Bytes_Received);
        // The reply is reported before Ping returns, so the wait for it is
        // one 10 ms step that lets the window repaint between attempts.
        wait.Pause(Ping_Pause_Ms);
        if (ping_res == Ping_Res_Answered)
            ++answers;
        if (answers >= 2 || wait.Now_Ms() - start > Ping_Total_Ms)
            break;
    }
    return ping_res == Ping_Res_Answered;
}
