#include "Boot_Link.h"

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

} // namespace

std::string Boot_Link::Device_Path(const std::string& port_name)
{
    return port_name.find('/') == std::string::npos ? "/dev/" + port_name : port_name;
}

int Boot_Link::init_SER(const std::string& port_name)
{
    const int err = port_.Open(Device_Path(port_name));
    if (err != 0)
        last_error_ = "cannot open " + Device_Path(port_name) + ": " + std::strerror(err);
    return err;
}

Link_Result Boot_Link::From_Port(Port_Status status, const char* what)
{
    switch (status) {
    case Port_Status::Ok:
    case Port_Status::Timeout:
        return Link_Result::Ok;
    case Port_Status::Woken:
        return Link_Result::Stopped;
    case Port_Status::Gone:
        last_error_ =
            std::string("serial adapter gone (") + what + ": " + std::strerror(port_.Last_Errno()) + ")";
        return Link_Result::Gone;
    case Port_Status::Error:
        break;
    }
    last_error_ = std::string(what) + ": " + std::strerror(port_.Last_Errno());
    return Link_Result::Error;
}

Link_Result Boot_Link::Send(size_t n)
{
    // Whatever an earlier exchange left behind must never pass for this reply.
    Link_Result r = From_Port(port_.Purge(), "purge");
    if (r != Link_Result::Ok)
        return r;
    return From_Port(port_.Write_All(Buff_Ser, n), "write");
}

Link_Result Boot_Link::send_command(int tipo_memoria, uint32_t address, int length, int command)
{
    return Send(Build_Request(Buff_Ser, tipo_memoria, address, length, command));
}

Link_Result Boot_Link::send_data(int tipo_memoria, uint32_t address, int length, int command)
{
    return Send(Build_Data_Request(Buff_Ser, tipo_memoria, address, length, command, buf_rd));
}

// Waits on the descriptor instead of sleeping in fixed steps: the verdict is
// the one of polling every 10 ms, but an acknowledge is taken the moment it
// shows "O.K." at offsets 3 to 6. Any other reply is judged once the line
// has been quiet for 10 ms, so that its tail is not left to spoil the next one.
Link_Result Boot_Link::wait_ok()
{
    uint8_t reply[Ack_Buffer_Size];
    size_t have = 0;
    const Clock::time_point silence_end = Clock::now() + std::chrono::milliseconds(timing_.ack_silence_ms);
    Clock::time_point first_arrival{}, last_arrival{};
    for (;;) {
        uint8_t sink[64];
        uint8_t* into = have < sizeof reply ? reply + have : sink;
        const size_t room = have < sizeof reply ? sizeof reply - have : sizeof sink;
        size_t got = 0;
        Link_Result r = From_Port(port_.Read(into, room, got), "read");
        if (r != Link_Result::Ok)
            return r;
        if (got > 0) {
            if (into == reply + have)
                have += got;
            last_arrival = Clock::now();
            if (Ack_Is_OK(reply, have))
                return Link_Result::Ok;
            continue;
        }
        if (have > 0 && first_arrival == Clock::time_point{})
            first_arrival = last_arrival;
        // A line that never goes quiet is noise, not an acknowledge: it gets as
        // long as a silent one would, then the write counts as failed.
        const Clock::time_point quiet_end =
            std::min(last_arrival + std::chrono::milliseconds(Reply_Quiet_Ms),
                     first_arrival + std::chrono::milliseconds(timing_.ack_silence_ms));
        const int left = have == 0 ? Ms_Until(silence_end) : Ms_Until(quiet_end);
        if (left == 0)
            return Link_Result::Failed;
        r = From_Port(port_.Wait_Readable(left, wake_fd_), "wait");
        if (r != Link_Result::Ok)
            return r;
    }
}

// The reply is taken off the line as it arrives (a readable descriptor that
// is not read would wake the wait at once, again and again); it is complete
// the moment 258 characters are in, and then holds whatever else was waiting
// at that moment, up to the 321 characters one reply may take.
Link_Result Boot_Link::read_data()
{
    std::memset(buf_rd, 0, sizeof buf_rd);
    buf_count = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timing_.data_reply_ms);
    uint8_t reply[Data_Buffer_Size];
    size_t have = 0;
    Link_Result result = Link_Result::Failed;
    for (;;) {
        size_t got = 0;
        const size_t want = have < Data_Reply_Size ? Data_Reply_Size - have : sizeof reply - have;
        Link_Result r = From_Port(port_.Read(reply + have, want, got), "read");
        if (r != Link_Result::Ok)
            return r;
        have += got;
        if (have >= Data_Reply_Size && (got == 0 || have == sizeof reply)) {
            int count = 0;
            const bool good = Decode_Data_Reply(reply, have, buf_rd, count);
            buf_count = static_cast<uint8_t>(count);
            result = good ? Link_Result::Ok : Link_Result::Failed;
            break;
        }
        if (got > 0)
            continue;
        const int left = Ms_Until(deadline);
        if (left == 0)
            break;
        r = From_Port(port_.Wait_Readable(left, wake_fd_), "wait");
        if (r != Link_Result::Ok)
            return r;
    }
    Discard_Waiting();
    return result;
}

void Boot_Link::Discard_Waiting()
{
    uint8_t sink[256];
    size_t got = 0;
    for (int i = 0; i < 16; ++i) {
        if (port_.Read(sink, sizeof sink, got) != Port_Status::Ok || got == 0)
            return;
    }
}
