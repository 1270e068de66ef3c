#pragma once
// One serial device of a run, from start to end, on the calling thread:
// optionally read what the device holds, then write through the serial
// updater's own sequence, and say how it ended.
#include "Target_Status.h"
#include "Transfer_Worker.h"
#include "Update_Target.h"
#include <atomic>
#include <functional>
#include <memory>

struct Serial_Run_Input
{
    Update_Target Target;
    QString Firmware_File; // written into section 0
    QString Bank_File;     // bank.bin, written into section 1
    Update_Choice Choice;
    std::function<std::unique_ptr<Transfer_Worker>()> Make_Worker;
    const std::atomic<bool>* Stop = nullptr;
};

Target_Outcome Run_Serial_Target(const Serial_Run_Input& input, const Status_Sink& sink);
