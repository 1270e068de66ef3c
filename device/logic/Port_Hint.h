#pragma once
// The hint printed and shown when the port exists but the user may not open
// it: which group would give access, and the command that grants it.
#include <QString>

// A name without "/" is the device of that name in /dev, as the worker opens it.
QString Port_Device_Path(const QString& port);

// What the hint needs to know about the device and the user.
struct Device_Access
{
    QString Path;             // the device (a symbolic link resolved)
    QString Group;            // the group that owns it; empty when it cannot be examined
    bool Group_Grants = true; // that group may read and write it
    bool User_Listed = false; // the user is a member of that group in the system's group list
};

// Examines the device behind `port` and the running user.
Device_Access Examine_Device_Access(const QString& port);

// What fixes it: the group to join and the command that does it; where no
// group grants access (the group is root, or it has no read and write
// permission) it says so and proposes a udev rule instead.
QString Port_Permission_Advice(const Device_Access& access);

// The printed line: "hint: permission denied on <path>; " and the advice.
QString Port_Permission_Hint(const Device_Access& access);
QString Port_Permission_Hint(const QString& port);

// The udev match for the device's kernel name, its number left open:
// "ttyUSB0" gives KERNEL=="ttyUSB[0-9]*".
QString Udev_Kernel_Match(const QString& device_path);
