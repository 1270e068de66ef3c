#pragma once
// One bootloader exchange at a time over the serial port: opening the line,
// sending the read and write requests, and collecting their replies within
// the link's time-outs. A reply is framed by its content (an acknowledge
// ends with its "O.K.", a data reply with its 258th digit), and the link
// keeps count of what else the line brings: a reply beyond the one each
// request gets is reported, never thrown away unseen. Used by the worker
// thread alone.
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
    Bad,    // a whole reply that is not the one asked for (a refusal, a wrong checksum)
    Missing // no complete reply in time: a late one may still be on its way
};

// What Settle let go.
struct Settled
{
    size_t Bytes = 0; // bytes that came while the line settled
    int Reply_After_Ms =
        -1; // when the first of them that is not a line end came, counted from the request (-1: none)
    bool Held_Reply = false; // they may hold a whole reply (Boot_Frames::Holds_Reply)
};

class Boot_Link
{
public:
    explicit Boot_Link(Link_Timing timing = {}) : Timing(timing) {}

    // Opens and sets up the port; on failure Port().Last_Errno() says why.
    Result<> init_SER(const std::string& port_name);
    // A name without "/" means a device in /dev.
    static std::string Device_Path(const std::string& port_name);

    // Takes in what is waiting (an earlier reply's leftovers), then sends a
    // request without data (the read request).
    Result<> send_command(int tipo_memoria, uint32_t address, int length, int command);
    // The same for a request carrying the first length bytes of buf_rd.
    Result<> send_data(int tipo_memoria, uint32_t address, int length, int command);
    // Collects the acknowledge of a write request: good the moment "O.K."
    // stands at offset 3 or later of what arrived; bad when a whole reply
    // without it has come and the line has gone quiet (Answered_Quiet_Ms).
    // What follows the "O.K." is kept for the next request's look.
    Result<Reply_Verdict> wait_ok();
    // Collects a data reply (256 data digits and 2 checksum digits,
    // whatever stands between them) into buf_rd and buf_count.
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

    // Whether a reply beyond the one each request gets has been seen since
    // the last call: left over in front of a request, standing in front of
    // an accepted acknowledge, or let go by Settle. Clears it.
    bool Take_Extra_Reply();
    // How long the last good reply took, from its request (ms).
    int Last_Answer_Ms() const { return Answer_Ms; }

    // A readable wake_fd ends any wait with a failure.
    void Set_Wake_Fd(int wake_fd) { Wake_Fd = wake_fd; }
    Serial_Port& Port() { return Link_Port; }

    uint8_t buf_rd[Boot_Frames::Block_Size] = {};
    uint8_t buf_count = 0;

private:
    using Clock = std::chrono::steady_clock;

    Result<> Send(size_t n);
    Result<> Take_Leftovers();
    Result<> From_Port(Port_Status status, const char* what);
    // Appends what is waiting to reply; the count of bytes read.
    Result<size_t> Take_Reply(std::string& reply);
    Result<> Wait_Until(Clock::time_point deadline);
    void Note_Answer();

    Link_Timing Timing;
    Serial_Port Link_Port;
    int Wake_Fd = -1;
    bool Begun = false;
    bool Extra_Reply = false;
    int Answer_Ms = 0;
    std::string Carry;                // what came after the last reply, read with it
    Clock::time_point Sent_At{};      // when the last request had left the line
    Clock::time_point Last_Byte_At{}; // when the last byte was received
    Port_Status Failure_Status = Port_Status::Ok;
    uint8_t Buff_Ser[Boot_Frames::Frame_Buffer_Size] = {};
};
