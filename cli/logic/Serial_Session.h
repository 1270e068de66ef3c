#pragma once
// Reads program-memory sections of a device through the serial worker,
// for the runs that look before they write (verify, --if-different, read).
#include "Result.h"
#include "Transfer_Worker.h"
#include <QByteArray>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>

class Serial_Session
{
public:
    static constexpr int Open_Timeout_Ms = 3000;

    explicit Serial_Session(std::unique_ptr<Transfer_Worker> worker);

    // The worker's first act is opening the port; waits for its answer.
    Result<> Open(const QString& port);
    bool Permission_Denied() const { return Open_Errno == EACCES; }

    // The first `bytes` bytes of `section` (whole 128-byte blocks are
    // read). The read goes into a file of a private temporary folder, so
    // runs side by side never share a name, and the file is gone after.
    Result<QByteArray> Read_Section(uint8_t section, int32_t bytes,
                                    const std::function<void(int percent)>& progress);

private:
    std::unique_ptr<Transfer_Worker> Worker;
    int Open_Errno = 0;
};
