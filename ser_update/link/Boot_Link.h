#pragma once
// One bootloader exchange at a time over the serial port: opening the line,
// sending the read and write requests, and collecting their replies within
// the link's time-outs. Used by the worker thread alone.
#include "Boot_Frames.h"
#include "Link_Timing.h"
#include "Serial_Port.h"

#include <cstdint>
#include <string>

enum class Link_Result
{
    Ok,
    Failed,  // no good reply: the caller may repeat the exchange
    Gone,    // the adapter disappeared: repeating is pointless
    Stopped, // the owner is shutting down
    Error    // the port refused a call for another reason
};

class Boot_Link
{
public:
    explicit Boot_Link(Link_Timing timing = {}) : timing_(timing) {}

    // Opens and sets up the port; 0 or the errno of the failure.
    int init_SER(const std::string& port_name);
    // A name without "/" means a device in /dev.
    static std::string Device_Path(const std::string& port_name);

    // Purges the line, then sends a request without data (the read request).
    Link_Result send_command(int tipo_memoria, uint32_t address, int length, int command);
    // Purges the line, then sends a request carrying the first length bytes of buf_rd.
    Link_Result send_data(int tipo_memoria, uint32_t address, int length, int command);
    // Collects the acknowledge of a write request.
    Link_Result wait_ok();
    // Collects a data reply into buf_rd and buf_count.
    Link_Result read_data();

    // A readable wake_fd ends any wait with Link_Result::Stopped.
    void Set_Wake_Fd(int wake_fd) { wake_fd_ = wake_fd; }
    Serial_Port& Port() { return port_; }
    const std::string& Last_Error() const { return last_error_; }

    uint8_t buf_rd[Boot_Frames::Block_Size] = {};
    uint8_t buf_count = 0;

private:
    Link_Result Send(size_t n);
    Link_Result From_Port(Port_Status status, const char* what);
    void Discard_Waiting();

    Link_Timing timing_;
    Serial_Port port_;
    int wake_fd_ = -1;
    uint8_t Buff_Ser[Boot_Frames::Frame_Buffer_Size] = {};
    std::string last_error_;
};
