#pragma once
// What an update run reports about one device: every change of stage or
// status as it happens, and how the device ended.
#include "Device_Outcome.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The channel a device is reached through.
enum class Target_Kind
{
    Serial,
    Ethernet
};

struct Target_Status
{
    QString Target;
    QString Stage;  // "connect", "compare", "firmware", "configuration"
    QString Status; // "waiting", "reading", "writing", "ok", "unchanged", "error", ...
    int Percent = 0;
    std::optional<bool> Changed; // known once the stage has decided
    QString Reason;              // a stage that failed: its cause as one word ("interrupted", ...)
};

struct Target_Outcome
{
    QString Target;
    QString Project_Dir;
    Device_Cause Cause = Device_Cause::None; // why the device failed; None when it ended well
    int Exit = Exit_OK;                      // Exit_Status of the failure
    int Signal = 0;                          // the signal that interrupted the device (0: none)
    bool Changed = false;                    // at least one byte reached the device
    bool Half_Written = false;               // a write began and did not end with its read-back OK
    qint64 Bytes_Written = 0;                // bytes of the parts written whole
    QString Error;                           // why it failed (empty when OK)
    QString Detail;        // what was done, for the summary ("unchanged", "differs: configuration")
    QStringList Values;    // the device's own values over its project's ("NAME=VALUE"), as written
    QString Journal_Error; // the run's record could not be kept: why (the run itself is not affected)
};

// Thread-safe: called from the device's own thread.
using Status_Sink = std::function<void(const Target_Status&)>;

// Which parts a run writes or compares.
struct Update_Choice
{
    bool Firmware = true;
    bool Configuration = true;
    bool Read_Back = true;
    bool If_Different = false;
    bool Verify_Only = false; // read and compare, write nothing
};
