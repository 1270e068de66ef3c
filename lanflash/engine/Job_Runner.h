#pragma once
// Carries out the operations of a LanFlash job against the device, in
// document order, stopping at the first one that fails.
#include "LanFlash_Job_File.h"
#include "Lan_Client.h"

#include <QString>
#include <functional>

struct Operation_Outcome
{
    bool ok = false;
    QString message;
};

class Job_Runner
{
public:
    Job_Runner(const LanFlash_Job& job, Lan_Client_Timing timing = {});

    // Progress of the running operation in bytes (written, then read back).
    std::function<void(int operation, qint64 done, qint64 total)> on_progress;
    // The outcome of each operation as it ends; operations after a failed
    // one are reported as not run.
    std::function<void(int operation, const Operation_Outcome&)> on_outcome;
    // Called while waiting on the network.
    std::function<void()> pump;

    // True when every operation succeeded (an empty job succeeds).
    bool Run();

    int Boot_Pause_Ms = 500; // after asking the application to enter the boot loader

private:
    Operation_Outcome Run_Operation(int index, const Job_Operation& op);
    bool Write_Range(int index, uint32_t address, const QByteArray& data, uint8_t bank, qint64 progress_base,
                     qint64 progress_total, QString* error);
    bool Verify_Range(int index, uint32_t address, const QByteArray& data, uint8_t bank, qint64 progress_base,
                      qint64 progress_total, QString* error);
    bool Simple_Request(uint8_t opcode, uint32_t address, uint16_t length, QString* error);

    LanFlash_Job job_;
    Lan_Client_Timing timing_;
    Lan_Client client_;
};

// A label for an operation in lines and windows: "1 Sim48270K.sim -> 0x8000".
QString Operation_Label(int index, const Job_Operation& op);
