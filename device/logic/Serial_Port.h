#pragma once
// A serial port over POSIX termios: exclusive open in raw 115200 8N1 without
// flow control, DTR raised, whole-frame writes, reads, the count of
// waiting bytes and waiting on the descriptor. An adapter that disappears
// is reported as Port_Status::Gone, never retried in a loop.
#include <cstddef>
#include <cstdint>
#include <string>

enum class Port_Status
{
    Ok,
    Timeout, // nothing within the time given
    Woken,   // the wake descriptor became readable (the owner is stopping)
    Gone,    // the adapter disappeared (EIO, ENXIO, hang-up, end of file)
    Error    // any other failure of a system call
};

class Serial_Port
{
public:
    Serial_Port() = default;
    ~Serial_Port();
    Serial_Port(const Serial_Port&) = delete;
    Serial_Port& operator=(const Serial_Port&) = delete;

    // Opens path and sets the line up; 0 on success, else the errno of the
    // failing step (EBUSY when another program holds the port).
    int Open(const std::string& path);
    void Close();
    bool Is_Open() const { return Port_Fd >= 0; }
    int Fd() const { return Port_Fd; }

    Port_Status Drain(); // waits until everything written has left the line
    Port_Status Write_All(const uint8_t* data, size_t n);
    Port_Status Read(uint8_t* buffer, size_t max, size_t& got); // up to max of what is waiting
    Port_Status Waiting(size_t& count);                         // bytes in the input queue
    // Waits until input is readable, timeout_ms passes, or wake_fd (if >= 0)
    // becomes readable.
    Port_Status Wait_Readable(int timeout_ms, int wake_fd);

    // The errno behind the last Error or Gone.
    int Last_Errno() const { return Saved_Errno; }

private:
    int Configure_Line();
    Port_Status Fail(int err);

    int Port_Fd = -1;
    int Saved_Errno = 0;
};
