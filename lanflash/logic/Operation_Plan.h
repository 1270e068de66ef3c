#pragma once
// One operation of a job with its texts turned into numbers, checked
// before anything is sent: where it goes and what it writes besides its
// file.
#include "LanFlash_Job_File.h"
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

struct Operation_Plan
{
    QString IP_Address;
    uint16_t Boot_Port = 0;
    std::optional<uint16_t> Application_Port; // set when the operation first switches to the boot loader
    uint32_t Start_Address = 0;
    uint8_t Bank = 0;
    std::optional<uint32_t> Css_Address; // set when the code checksum is written
    std::optional<uint32_t> Wid_Address; // set when internal data are written
    QByteArray Wid_Data;
};

// The plan of op, a failure naming the first text that is unusable.
// The operation's own address and port win over the job's.
Result<Operation_Plan> Plan_Operation(const LanFlash_Job& job, const Job_Operation& op);

// A label for an operation in lines and windows: "1 Sim48270K.sim -> 0x8000".
QString Operation_Label(int index, const Job_Operation& op);
