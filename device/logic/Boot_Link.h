#pragma once
// One bootloader exchange at a time over the serial port: opening the line,
// sending the read and write requests, and collecting their replies within
// the link's time-outs. Used by the worker thread alone.
#include "Boot_Frames.h"
#include "Link_Timing.h"
#include "Result.h"
#include "Serial_Port.h"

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

class Boot_Link
{
public:
    explicit Boot_Link(Link_Timing timing = {}) : Timing(timing) {}

    // Opens and sets up the port; on failure Port().Last_Errno() says why.
    Result<> init_SER(const std::string& port_name);
    // A name without "/" means a device in /dev.
    static std::string Device_Path(const std::string& port_name);

    // Purges the line, then sends a request without data (the read request).
    Result<> send_command(int tipo_memoria, uint32_t address, int length, int command);
    // Purges the line, then sends a request carrying the first length bytes of buf_rd.
    Result<> send_data(int tipo_memoria, uint32_t address, int length, int command);
    // Collects the acknowledge of a write request.
    Result<Reply_Verdict> wait_ok();
    // Collects a data reply into buf_rd and buf_count.
    Result<Reply_Verdict> read_data();
    // Lets a late reply go by: waits until the line has been quiet for the
    // settle time and discards what came (a line that never goes quiet: at
    // most the acknowledge wait plus one settle time). The value is the count
    // of bytes let go: a device that answers late, not one that is silent.
    Result<size_t> Settle();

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
    Result<> Send(size_t n);
    Result<> From_Port(Port_Status status, const char* what);
    void Discard_Waiting();

    Link_Timing Timing;
    Serial_Port Link_Port;
    int Wake_Fd = -1;
    bool Begun = false;
    Port_Status Failure_Status = Port_Status::Ok;
    uint8_t Buff_Ser[Boot_Frames::Frame_Buffer_Size] = {};
};
