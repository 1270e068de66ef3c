#include "Boot_Link.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace Boot_Frames;
using Clock = std::chrono::steady_clock;

namespace {

// An acknowledge that has not shown "O.K." is complete once the line has
// been quiet this long.
constexpr int Reply_Quiet_Ms = 10;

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
// the line is purged first, and the request is drained before its reply is
// awaited, so that a later purge can never cut a request still on its way.
Result<> Boot_Link::Send(size_t n)
{
    Result<> r = From_Port(Link_Port.Purge(), "purge");
    if (r)
        r = From_Port(Link_Port.Write_All(Buff_Ser, n), "write");
    if (r)
        r = From_Port(Link_Port.Drain(), "drain");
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

// Waits on the descriptor instead of sleeping in fixed steps: the verdict is
// the one of polling every 10 ms, but an acknowledge is taken the moment it
// shows "O.K." at offsets 3 to 6 (after any line ends in front). Any other
// reply is judged once the line has been quiet for 10 ms, so that its tail
// is not left to spoil the next one; line ends alone do not begin a reply.
Result<Reply_Verdict> Boot_Link::wait_ok()
{
    uint8_t reply[Ack_Buffer_Size];
    size_t have = 0;
    Begun = false;
    const Clock::time_point silence_end = After_Ms(Clock::now(), Timing.Ack_Silence_Ms);
    Clock::time_point first_arrival{}, last_arrival{};
    for (;;) {
        uint8_t sink[64];
        uint8_t* into = have < sizeof reply ? reply + have : sink;
        const size_t room = have < sizeof reply ? sizeof reply - have : sizeof sink;
        size_t got = 0;
        Result<> r = From_Port(Link_Port.Read(into, room, got), "read");
        if (!r)
            return Fail(r.Error_Message());
        if (got > 0) {
            if (into == reply + have)
                have += got;
            last_arrival = Clock::now();
            // Line ends alone are the tail of the previous reply, not this one.
            if (first_arrival == Clock::time_point{} && Leading_Line_Ends(reply, have) < have) {
                first_arrival = last_arrival;
                Begun = true;
            }
            if (Ack_Is_OK(reply, have))
                return Reply_Verdict::Good;
            continue;
        }
        const bool begun = first_arrival != Clock::time_point{};
        // A line that never goes quiet is noise, not an acknowledge: it gets as
        // long as a silent one would, then the write counts as unanswered.
        const Clock::time_point noise_end = After_Ms(first_arrival, Timing.Ack_Silence_Ms);
        const Clock::time_point quiet_end = std::min(After_Ms(last_arrival, Reply_Quiet_Ms), noise_end);
        const int left = begun ? Ms_Until(quiet_end) : Ms_Until(silence_end);
        if (left == 0)
            return !begun || quiet_end == noise_end ? Reply_Verdict::Missing : Reply_Verdict::Bad;
        r = From_Port(Link_Port.Wait_Readable(left, Wake_Fd), "wait");
        if (!r)
            return Fail(r.Error_Message());
    }
}

// The reply is taken off the line as it arrives (a readable descriptor that
// is not read would wake the wait at once, again and again); it is complete
// the moment 258 characters are in, not counting line ends in front of it,
// and then holds whatever else was waiting at that moment, up to the 321
// characters one reply may take.
Result<Reply_Verdict> Boot_Link::read_data()
{
    std::memset(buf_rd, 0, sizeof buf_rd);
    buf_count = 0;
    const Clock::time_point deadline = After_Ms(Clock::now(), Timing.Data_Reply_Ms);
    uint8_t reply[Data_Buffer_Size];
    size_t have = 0;
    Reply_Verdict verdict = Reply_Verdict::Missing;
    for (;;) {
        const size_t lead = Leading_Line_Ends(reply, have);
        const size_t need = lead + Data_Reply_Size;
        const size_t want = (have < need ? std::min(need, sizeof reply) : sizeof reply) - have;
        size_t got = 0;
        Result<> r = From_Port(Link_Port.Read(reply + have, want, got), "read");
        if (!r)
            return Fail(r.Error_Message());
        have += got;
        const size_t body = have - Leading_Line_Ends(reply, have);
        Begun = body > 0;
        if ((body >= Data_Reply_Size && got == 0) || have == sizeof reply) {
            int count = 0;
            const bool good = Decode_Data_Reply(reply + (have - body), body, buf_rd, count);
            buf_count = static_cast<uint8_t>(count);
            verdict = good ? Reply_Verdict::Good : Reply_Verdict::Bad;
            break;
        }
        if (got > 0)
            continue;
        const int left = Ms_Until(deadline);
        if (left == 0)
            break;
        r = From_Port(Link_Port.Wait_Readable(left, Wake_Fd), "wait");
        if (!r)
            return Fail(r.Error_Message());
    }
    Discard_Waiting();
    return verdict;
}

Result<size_t> Boot_Link::Settle()
{
    size_t let_go = 0;
    // A line that never goes quiet gets the acknowledge wait and one quiet time.
    const Clock::time_point give_up = After_Ms(Clock::now(), Timing.Ack_Silence_Ms + Timing.Settle_Quiet_Ms);
    Clock::time_point quiet_end = After_Ms(Clock::now(), Timing.Settle_Quiet_Ms);
    for (;;) {
        uint8_t sink[256];
        size_t got = 0;
        Result<> r = From_Port(Link_Port.Read(sink, sizeof sink, got), "read");
        if (!r)
            return Fail(r.Error_Message());
        if (got > 0) {
            let_go += got;
            quiet_end = After_Ms(Clock::now(), Timing.Settle_Quiet_Ms);
            continue;
        }
        const int left = Ms_Until(std::min(quiet_end, give_up));
        if (left == 0)
            return let_go;
        r = From_Port(Link_Port.Wait_Readable(left, Wake_Fd), "wait");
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
    }
}
