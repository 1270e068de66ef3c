#pragma once
// Why the port could not be used, told in words a user can act on. The
// INIT line still says "Device Not Found"; this is the line beneath it.
#include <QString>

enum class Port_Problem_Kind
{
    None,
    Permission_Denied, // the device exists but this user may not open it
    Missing,           // no such device (adapter unplugged, name mistyped)
    Not_Serial,        // the path is a file, a folder or a device without a serial line
    Busy,              // another program holds the port
    No_Open_In_Time,   // the port did not open within the wait
    Other,             // any other refusal of the system
    Silent             // the port opened but the device never answered
};

struct Port_Problem
{
    Port_Problem_Kind Kind = Port_Problem_Kind::None;
    QString Reason; // one line: what is wrong with which port
    QString Hint;   // the printed "hint: ..." line, when there is more to say than the reason
    QString Advice; // the hint's advice alone, as the window shows it
};

// The problem behind a failed open: `err` is the errno of the open (0 when
// the port had not opened when the wait ended).
Port_Problem Port_Open_Problem(const QString& port, int err);

// A port that opened, on which the device answered no request at all.
Port_Problem Silent_Device_Problem(const QString& port);
