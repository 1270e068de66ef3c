#include "Boot_Link.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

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

// Whatever an earlier exchange left behind is taken in and looked at before
// the request goes out: bytes that came before the request cannot be its
// reply, and a whole reply among them means a request was answered twice
// or a reply was taken for another request's. The request is drained
// before its reply is awaited.
Result<> Boot_Link::Send(size_t n)
{
    Result<> r = Take_Leftovers();
    if (r)
        r = From_Port(Link_Port.Write_All(Buff_Ser, n), "write");
    if (r)
        r = From_Port(Link_Port.Drain(), "drain");
    Sent_At = Clock::now();
    Begun = false;
    return r;
}

// Reads what is waiting, a bounded amount: a line that never stops sending
// is the next collection's to judge.
Result<> Boot_Link::Take_Leftovers()
{
    std::string left = std::move(Carry);
    Carry.clear();
    for (int i = 0; i < 64; ++i) {
        const Result<size_t> got = Take_Reply(left);
        if (!got)
            return Fail(got.Error_Message());
        if (got.Value() == 0)
            break;
    }
    const auto* text = reinterpret_cast<const uint8_t*>(left.data());
    Extra_Reply = Extra_Reply || Holds_Reply(text, left.size());
    return {};
}

Result<> Boot_Link::send_command(int tipo_memoria, uint32_t address, int length, int command)
{
    return Send(Build_Request(Buff_Ser, tipo_memoria, address, length, command));
}

Result<> Boot_Link::send_data(int tipo_memoria, uint32_t address, int length, int command)
{
    return Send(Build_Data_Request(Buff_Ser, tipo_memoria, address, length, command, buf_rd));
}

bool Boot_Link::Take_Extra_Reply()
{
    const bool extra = Extra_Reply;
    Extra_Reply = false;
    return extra;
}

Result<size_t> Boot_Link::Take_Reply(std::string& reply)
{
    char chunk[512];
    size_t got = 0;
    const Result<> r =
        From_Port(Link_Port.Read(reinterpret_cast<uint8_t*>(chunk), sizeof chunk, got), "read");
    if (!r)
        return Fail(r.Error_Message());
    if (got > 0) {
        Last_Byte_At = Clock::now();
        reply.append(chunk, got);
    }
    return got;
}

Result<> Boot_Link::Wait_Until(Clock::time_point deadline)
{
    return From_Port(Link_Port.Wait_Readable(Ms_Until(deadline), Wake_Fd), "wait");
}

void Boot_Link::Note_Answer()
{
    Answer_Ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Last_Byte_At - Sent_At).count());
}

namespace {

// The characters of text that are not line ends.
size_t Body_Size(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !Is_Line_End(c); }));
}

} // namespace

// The device has 11 s of silence to answer (bytes that keep coming move the
// limit on, up to twice that for a line that never stops). The reply is
// good the moment an "O.K." stands at offset 3 or later, however the
// pieces came; what stands in front of it is the device's own, unless it
// may hold a whole reply of its own (then it is reported as an extra
// reply). A reply without "O.K." is judged once it is as long as an
// acknowledge and the line has been quiet for the answered quiet time (a
// refusal); one that stays shorter is missing once the line has been quiet
// for the settle time (1 s, far beyond any delay between the pieces of one
// reply): the link then settles and asks again.
Result<Reply_Verdict> Boot_Link::wait_ok()
{
    std::string reply;
    const Clock::time_point last_chance = After_Ms(Sent_At, 2 * Timing.Ack_Silence_Ms);
    Clock::time_point silence_end = After_Ms(Sent_At, Timing.Ack_Silence_Ms);
    size_t looked = 0;
    for (;;) {
        const Result<size_t> got = Take_Reply(reply);
        if (!got)
            return Fail(got.Error_Message());
        const auto* text = reinterpret_cast<const uint8_t*>(reply.data());
        const size_t from = looked > Ack_Min_Size ? looked - Ack_Min_Size : 0;
        const size_t end = Ack_End(text + from, reply.size() - from);
        looked = reply.size();
        const size_t body = Body_Size(reply);
        Begun = body > 0;
        if (end != 0) {
            const size_t ok_at = from + end - 4;
            Extra_Reply = Extra_Reply || Holds_Reply(text, ok_at);
            Carry = reply.substr(from + end);
            Note_Answer();
            return Reply_Verdict::Good;
        }
        if (got.Value() > 0) {
            const int gap = body >= Ack_Min_Size ? Timing.Answered_Quiet_Ms
                            : body > 0           ? std::min(Timing.Settle_Quiet_Ms, Timing.Ack_Silence_Ms)
                                                 : Timing.Ack_Silence_Ms;
            silence_end = std::min(After_Ms(Last_Byte_At, gap), last_chance);
            continue;
        }
        if (Ms_Until(silence_end) == 0)
            return body >= Ack_Min_Size ? Reply_Verdict::Bad : Reply_Verdict::Missing;
        const Result<> r = Wait_Until(silence_end);
        if (!r)
            return Fail(r.Error_Message());
    }
}

// The whole reply must be in within the data wait of the request; the
// moment its last checksum digit is in it is decoded. What follows it is
// kept for the next request's look.
Result<Reply_Verdict> Boot_Link::read_data()
{
    std::memset(buf_rd, 0, sizeof buf_rd);
    buf_count = 0;
    const Clock::time_point deadline = After_Ms(Sent_At, Timing.Data_Reply_Ms);
    std::string reply;
    for (;;) {
        const Result<size_t> got = Take_Reply(reply);
        if (!got)
            return Fail(got.Error_Message());
        const auto* text = reinterpret_cast<const uint8_t*>(reply.data());
        const size_t end = Data_Reply_End(text, reply.size());
        Begun = Body_Size(reply) > 0;
        if (end != 0) {
            int count = 0;
            const bool good = Decode_Data_Reply(text, end, buf_rd, count);
            buf_count = static_cast<uint8_t>(count);
            Carry = reply.substr(end);
            Note_Answer();
            return good ? Reply_Verdict::Good : Reply_Verdict::Bad;
        }
        if (got.Value() > 0)
            continue;
        if (Ms_Until(deadline) == 0)
            return Reply_Verdict::Missing;
        const Result<> r = Wait_Until(deadline);
        if (!r)
            return Fail(r.Error_Message());
    }
}

Result<Settled> Boot_Link::Settle(int quiet_ms)
{
    Settled settled;
    std::string let_go = std::move(Carry);
    Carry.clear();
    settled.Bytes = let_go.size();
    const Clock::time_point now = Clock::now();
    // A line that never goes quiet gets the acknowledge wait and one quiet time.
    const Clock::time_point give_up = After_Ms(now, Timing.Ack_Silence_Ms + quiet_ms);
    const bool heard = Last_Byte_At > Sent_At;
    // Never sooner than the pause a failed exchange takes before its repeat.
    Clock::time_point quiet_end =
        std::max(After_Ms(heard ? Last_Byte_At : now, quiet_ms), After_Ms(now, Repeat_Pause_Ms));
    for (;;) {
        const size_t before = let_go.size();
        const Result<size_t> got = Take_Reply(let_go);
        if (!got)
            return Fail(got.Error_Message());
        if (got.Value() > 0) {
            settled.Bytes += got.Value();
            const bool reply = std::any_of(let_go.begin() + static_cast<std::ptrdiff_t>(before), let_go.end(),
                                           [](char c) { return !Is_Line_End(c); });
            if (reply && settled.Reply_After_Ms < 0)
                settled.Reply_After_Ms = static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Last_Byte_At - Sent_At).count());
            quiet_end = After_Ms(Last_Byte_At, quiet_ms);
            continue;
        }
        const Clock::time_point end = std::min(quiet_end, give_up);
        if (Ms_Until(end) == 0)
            break;
        const Result<> r = Wait_Until(end);
        if (!r)
            return Fail(r.Error_Message());
    }
    settled.Held_Reply = Holds_Reply(reinterpret_cast<const uint8_t*>(let_go.data()), let_go.size());
    return settled;
}
