#pragma once
// How a piece of work on a device ended, with its cause as a value. The
// exit statuses, the status lines, the JSON fields and the messages are all
// derived from the cause; nobody decides anything by reading a message.
#include "Exit_Codes.h"
#include <QString>

enum class Device_Cause
{
    None,              // it worked
    Bad_Input,         // a file, a value or an argument that cannot be used
    Port_Missing,      // no such port, not a serial device, or an unusable address
    Unreachable,       // nothing ever answered at the device's network address
    Permission,        // the port exists but this user may not open it
    Busy,              // another program holds the port
    Silent_Device,     // the device never answered
    Late_Device,       // the device answered later than the protocol allows
    Bad_Reply,         // the device's replies never made sense
    Refused_Block,     // the device refused a block it was sent
    Line_Lost,         // the port went away during the run (adapter unplugged)
    Read_Back_Differs, // what the device holds is not what was written
    Interrupted        // a stop request (a signal, a closed window)
};

struct Device_Outcome
{
    Device_Cause Cause = Device_Cause::None;
    QString Detail; // what happened, for the user ("block 0x06C80 ...")
    // A write request left the program whole: the device may hold new bytes,
    // whether or not it acknowledged them.
    bool Reached_Device = false;
    bool Device_Answered = false; // the device answered at least once (it is not silent)
    int Signal = 0;               // Interrupted: the signal that asked for the stop (0: none)

    bool Ok() const { return Cause == Device_Cause::None; }
    explicit operator bool() const { return Ok(); }
};

// A failed outcome with its cause and detail.
Device_Outcome Device_Failure(Device_Cause cause, QString detail);

// The process exit status for an outcome (Update_Exit_Code; 128 + signal
// for an interruption by a signal).
int Exit_Status(const Device_Outcome& outcome);

// The cause as one word for scripts: "ok", "bad-input", "port-missing",
// "unreachable", "permission", "busy", "silent-device", "late-device", "bad-reply",
// "refused-block", "line-lost", "read-back-differs", "interrupted".
QString Cause_Word(Device_Cause cause);
