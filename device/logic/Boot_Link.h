#pragma once
// One bootloader exchange at a time over the serial port: opening the line,
// sending the read and write requests, and collecting their replies within
// the link's time-outs. A reply is framed by its length alone (7 characters
// of an acknowledge, 258 of a data reply, after any line ends in front),
// never by a pause on the line. Used by the worker thread alone.
#include "Boot_Frames.h"
#include "Link_Timing.h"
#include "Result.h"
#include "Serial_Port.h"

#include <chrono>
#include <cstdint>
#include <string>

// What came back for a request, when the port itself worked. A failed Result
// means the port did not (the adapter is gone, a call failed, or the owner
// is stopping): repeating the exchange is pointless then.
enum class Reply_Verdict
{
    Good,
    Bad,    // a reply that is not the one asked for: the request may be repeated at once
    Missing // no complete reply in time: a late one may still be on its way
};

// What Settle let go.
struct Settled
{
    size_t Bytes = 0; // bytes that came while the line settled
    int Reply_After_Ms =
        -1; // when the first of them that is not a line end came, counted from the request (-1: none)
};

class Boot_Link
{
public:
    explicit Boot_Link(Link_Timing timing = {}) : Timing(timing) {}

    // Opens and sets up the port; on failure Port().Last_Errno() says why.
    Result<> init_SER(const std::string& port_name);
    // A name without "/" means a device in /dev.
    static std::string Device_Path(const std::string& port_name);

    // Purges the input, then sends a request without data (the read request).
    Result<> send_command(int tipo_memoria, uint32_t address, int length, int command);
    // Purges the input, then sends a request carrying the first length bytes of buf_rd.
    Result<> send_data(int tipo_memoria, uint32_t address, int length, int command);
    // Collects the acknowledge of a write request: its 7 characters, good
    // with "O.K." at offsets 3 to 6, bad otherwise. Nothing after them is read.
    Result<Reply_Verdict> wait_ok();
    // Collects a data reply of 258 characters into buf_rd and buf_count.
    Result<Reply_Verdict> read_data();
    // Lets whatever is still coming go by: waits until the line has been
    // quiet for quiet_ms, counted from the last byte received (from now when
    // the exchange received nothing), and discards what came. A line that
    // never goes quiet is given the acknowledge wait plus quiet_ms.
    Result<Settled> Settle(int quiet_ms);

    // Whether the last wait_ok or read_data received any reply (line ends
    // in front of it do not count): a Missing verdict then means a reply that
    // never became whole, not a silent device.
    bool Reply_Begun() const { return Begun; }
    // Why the last failed Result failed: Woken (the owner is stopping), Gone
    // (the adapter disappeared) or Error (any other failure of the port).
    Port_Status Last_Failure() const { return Failure_Status; }

    // A readable wake_fd ends any wait with a failure.
    void Set_Wake_Fd(int wake_fd) { Wake_Fd = wake_fd; }
    Serial_Port& Port() { return Link_Port; }

    uint8_t buf_rd[Boot_Frames::Block_Size] = {};
    uint8_t buf_count = 0;

private:
    using Clock = std::chrono::steady_clock;

    Result<> Send(size_t n);
    Result<> From_Port(Port_Status status, const char* what);
    // Reads up to max bytes into body, skipping line ends while body is
    // still empty; have counts the body's bytes.
    Result<size_t> Take_Body(uint8_t* body, size_t& have, size_t max);
    Result<> Wait_Until(Clock::time_point deadline);
    void Discard_Waiting();

    Link_Timing Timing;
    Serial_Port Link_Port;
    int Wake_Fd = -1;
    bool Begun = false;
    Clock::time_point Sent_At{};      // when the last request had left the line
    Clock::time_point Last_Byte_At{}; // when the last byte was received
    Port_Status Failure_Status = Port_Status::Ok;
    uint8_t Buff_Ser[Boot_Frames::Frame_Buffer_Size] = {};
};
