#include "Send_Ping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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

Ping_Environment Program_Ping_Environment(Echo_Client& echo)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    Ping_Environment env;
    env.echo = &echo;
    env.now_ms = [] { return clock.elapsed(); };
    env.sleep_ms = [](int ms) { QThread::msleep(ulong(ms)); };
    env.process_messages = [] { QCoreApplication::processEvents(); };
    return env;
}

int PingReply(int bytes_received)
{
    return bytes_received > 0 ? Ping_Res_Answered : Ping_Res_Timed_Out;
}

Result<bool> Send_Ping(const QString& host, const Ping_Environment& env, int& ping_res)
{
    ping_res = Ping_Res_None;
    if (!Is_Dotted_IPv4(host))
        return Fail(QStringLiteral("not an IPv4 address: %1").arg(host));
    const qint64 start = env.now_ms();
    int answers = 0;
    for (;;) {
        const qint64 attempt = env.now_ms();
        const Echo_Outcome outcome =
            env.echo->Ping(host, Ping_Data_Text, Ping_Receive_Timeout_Ms, env.process_messages);
        if (!outcome.ok)
            return Fail(outcome.error);
        ping_res = PingReply(outcome.bytes_received);
        // The reply is reported before Ping returns, so this wait is one
        // 10 ms step that lets the window repaint between attempts.
        do {
            env.sleep_ms(10);
            env.process_messages();
        } while (ping_res == Ping_Res_None && env.now_ms() - attempt <= Ping_Receive_Timeout_Ms);
        if (ping_res == Ping_Res_Answered)
            ++answers;
        if (answers >= 2 || env.now_ms() - start > Ping_Total_Ms)
            break;
    }
    return ping_res == Ping_Res_Answered;
}
