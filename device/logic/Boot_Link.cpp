#include "Boot_Link.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Boot_Frames;
using Clock = std::chrono::steady_clock;

namespace {

// The least time between a failed exchange and its repeat.
constexpr int Repeat_Pause_Ms = 10;

bool Is_Line_End(uint8_t c)
{
    return c == '\r' || c == '\n';
}

int Ms_Until(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left) + 1;
}

Clock::time_point After_Ms(Clock::time_point from, int ms)
{
    return from + std::chrono::milliseconds(ms);
}

QString Errno_Text(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

std::string Boot_Link::Device_Path(const std::string& port_name)
{
    return port_name.find('/') == std::string::npos ? "/dev/" + port_name : port_name;
}

Result<> Boot_Link::init_SER(const std::string& port_name)
{
    const std::string path = Device_Path(port_name);
    const int err = Link_Port.Open(path);
    if (err != 0) {
        Failure_Status = Port_Status::Error;
        return Fail("cannot open " + QString::fromStdString(path) + ": " + Errno_Text(err));
    }
    return {};
}

Result<> Boot_Link::From_Port(Port_Status status, const char* what)
{
    if (status != Port_Status::Ok && status != Port_Status::Timeout)
        Failure_Status = status;
    switch (status) {
    case Port_Status::Ok:
    case Port_Status::Timeout:
        return {};
    case Port_Status::Woken:
        return Fail(QStringLiteral("the worker was stopped"));
    case Port_Status::Gone:
        return Fail(
            QStringLiteral("serial adapter gone (%1: %2)").arg(what, Errno_Text(Link_Port.Last_Errno())));
    case Port_Status::Error:
        break;
    }
    return Fail(QStringLiteral("%1: %2").arg(what, Errno_Text(Link_Port.Last_Errno())));
}

// Whatever an earlier exchange left behind must never pass for this reply:
// the input is purged first (never the output: see Serial_Port), and the
// request is drained before its reply is awaited.
Result<> Boot_Link::Send(size_t n)
{
    Result<> r = From_Port(Link_Port.Purge_Input(), "purge");
    if (r)
        r = From_Port(Link_Port.Write_All(Buff_Ser, n), "write");
    if (r)
        r = From_Port(Link_Port.Drain(), "drain");
    Sent_At = Clock::now();
    Begun = false;
    return r;
}

Result<> Boot_Link::send_command(int tipo_memoria, uint32_t address, int length, int command)
{
    return Send(Build_Request(Buff_Ser, tipo_memoria, address, length, command));
}

Result<> Boot_Link::send_data(int tipo_memoria, uint32_t address, int length, int command)
{
    return Send(Build_Data_Request(Buff_Ser, tipo_memoria, address, length, command, buf_rd));
}

// Never reads past the reply: what follows it stays on the line for the
// purge or the settle, and can never shift the offsets of this one.
Result<size_t> Boot_Link::Take_Body(uint8_t* body, size_t& have, size_t max)
{
    uint8_t chunk[Data_Buffer_Size];
    size_t got = 0;
    const Result<> r = From_Port(Link_Port.Read(chunk, std::min(max - have, sizeof chunk), got), "read");
    if (!r)
        return Fail(r.Error_Message());
    if (got > 0)
        Last_Byte_At = Clock::now();
    for (size_t i = 0; i < got; ++i) {
        // Line ends in front are the tail of an earlier reply, not this one.
        if (have == 0 && Is_Line_End(chunk[i]))
            continue;
        body[have++] = chunk[i];
    }
    Begun = Begun || have > 0;
    return got;
}

Result<> Boot_Link::Wait_Until(Clock::time_point deadline)
{
    return From_Port(Link_Port.Wait_Readable(Ms_Until(deadline), Wake_Fd), "wait");
}

// The device has 11 s of silence to answer (bytes that keep coming move the
// limit on, up to twice that for a line that never stops); the reply is
// judged the moment its 7th character is in, however the pieces came. An
// acknowledge that has begun and then stops short for a whole quiet time
// (1 s, far beyond any adapter's or machine's delay between pieces) is
// missing, never judged: the link settles and asks again.
Result<Reply_Verdict> Boot_Link::wait_ok()
{
    uint8_t reply[Ack_Reply_Size];
    size_t have = 0;
    const Clock::time_point last_chance = After_Ms(Sent_At, 2 * Timing.Ack_Silence_Ms);
    Clock::time_point silence_end = After_Ms(Sent_At, Timing.Ack_Silence_Ms);
    for (;;) {
        const Result<size_t> got = Take_Body(reply, have, sizeof reply);
        if (!got)
            return Fail(got.Error_Message());
        if (have == sizeof reply)
            return Ack_Is_OK(reply, have) ? Reply_Verdict::Good : Reply_Verdict::Bad;
        if (got.Value() > 0) {
            const int gap =
                have > 0 ? std::min(Timing.Settle_Quiet_Ms, Timing.Ack_Silence_Ms) : Timing.Ack_Silence_Ms;
            silence_end = std::min(After_Ms(Last_Byte_At, gap), last_chance);
            continue;
        }
        if (Ms_Until(silence_end) == 0)
            return Reply_Verdict::Missing;
        const Result<> r = Wait_Until(silence_end);
        if (!r)
            return Fail(r.Error_Message());
    }
}

// The whole reply must be in within the data wait of the request; the
// moment its 258th character is in it is decoded, and whatever else is
// waiting then is discarded.
Result<Reply_Verdict> Boot_Link::read_data()
{
    std::memset(buf_rd, 0, sizeof buf_rd);
    buf_count = 0;
    const Clock::time_point deadline = After_Ms(Sent_At, Timing.Data_Reply_Ms);
    uint8_t reply[Data_Reply_Size];
    size_t have = 0;
    Reply_Verdict verdict = Reply_Verdict::Missing;
    for (;;) {
        const Result<size_t> got = Take_Body(reply, have, sizeof reply);
        if (!got)
            return Fail(got.Error_Message());
        if (have == sizeof reply) {
            int count = 0;
            const bool good = Decode_Data_Reply(reply, have, buf_rd, count);
            buf_count = static_cast<uint8_t>(count);
            verdict = good ? Reply_Verdict::Good : Reply_Verdict::Bad;
            break;
        }
        if (got.Value() > 0)
            continue;
        if (Ms_Until(deadline) == 0)
            break;
        const Result<> r = Wait_Until(deadline);
        if (!r)
            return Fail(r.Error_Message());
    }
    Discard_Waiting();
    return verdict;
}

Result<Settled> Boot_Link::Settle(int quiet_ms)
{
    Settled settled;
    const Clock::time_point now = Clock::now();
    // A line that never goes quiet gets the acknowledge wait and one quiet time.
    const Clock::time_point give_up = After_Ms(now, Timing.Ack_Silence_Ms + quiet_ms);
    const bool heard = Last_Byte_At > Sent_At;
    // Never sooner than the pause a failed exchange takes before its repeat.
    Clock::time_point quiet_end =
        std::max(After_Ms(heard ? Last_Byte_At : now, quiet_ms), After_Ms(now, Repeat_Pause_Ms));
    for (;;) {
        uint8_t sink[256];
        size_t got = 0;
        Result<> r = From_Port(Link_Port.Read(sink, sizeof sink, got), "read");
        if (!r)
            return Fail(r.Error_Message());
        if (got > 0) {
            Last_Byte_At = Clock::now();
            settled.Bytes += got;
            const bool reply = std::any_of(sink, sink + got, [](uint8_t c) { return !Is_Line_End(c); });
            if (reply && settled.Reply_After_Ms < 0)
                settled.Reply_After_Ms = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Last_Byte_At - Sent_At).count());
            quiet_end = After_Ms(Last_Byte_At, quiet_ms);
            continue;
        }
        const Clock::time_point end = std::min(quiet_end, give_up);
        if (Ms_Until(end) == 0)
            return settled;
        r = Wait_Until(end);
        if (!r)
            return Fail(r.Error_Message());
    }
}

void Boot_Link::Discard_Waiting()
{
    uint8_t sink[256];
    size_t got = 0;
    for (int i = 0; i < 16; ++i) {
        if (Link_Port.Read(sink, sizeof sink, got) != Port_Status::Ok || got == 0)
            return;
        Last_Byte_At = Clock::now();
    }
}
