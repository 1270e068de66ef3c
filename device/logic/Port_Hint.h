#pragma once
// The hint printed and shown when the port exists but the user may not open
// it: what keeps the user out (the user's groups, or the device's own mode)
// and the commands that let the user in. Commands stand on lines of their
// own, indented by two blanks, so that a window can keep each one whole.
#include <QString>
#include <QStringList>

// A name without "/" is the device of that name in /dev, as the worker opens it.
QString Port_Device_Path(const QString& port);

// What the hint needs to know about the device and the user.
struct Device_Access
{
    QString Path;             // the device (a symbolic link resolved)
    QString Group;            // the group that owns it; empty when it cannot be examined
    bool Group_Grants = true; // that group may read and write it
    bool User_Listed = false; // the user is a member of that group in the system's group list
    QString Owner;            // the user that owns it
    QString Mode;             // as ls shows it: "crw-rw----"
    bool Group_Known = true;  // the group has a name in the system's group list
    // The user is a member of the usual group for serial ports (dialout).
    bool User_In_Usual_Group = false;
};

// Examines the device behind `port` and the running user.
Device_Access Examine_Device_Access(const QString& port);

// The sentences of the advice, so that a program with a text table can say
// them in its user's language; each takes its arguments as %1, %2.
struct Port_Hint_Texts
{
    // The group.
    QString Not_In_Group = QStringLiteral(
        "Your user is not in the group '%1', which may use the port. Add it, then log out and in again:");
    // The group.
    QString Session_Older = QStringLiteral("Your user is in the group '%1', but this session started before "
                                           "it was added: log out and in again.");
    // "crw------- root root /dev/ttyUSB0".
    QString Group_No_Access = QStringLiteral("%1: the group has no access.");
    QString Group_Unknown = QStringLiteral("%1: the device's group is not in this system's group list.");
    // The group; the rule, the rules file and the reload command follow on lines of their own.
    QString Udev_Rule = QStringLiteral(
        "Give the group '%1' access: put this line into the file below, then reload the rules:");
    QString Until_Replugged = QStringLiteral("Or, until the device is plugged in again:");
};

// The advice, one sentence or command a line; commands are indented by two blanks.
QString Port_Permission_Advice(const Device_Access& access, const Port_Hint_Texts& texts = {});

// The printed hint: "hint: permission denied on <path>. " and the advice.
QString Port_Permission_Hint(const Device_Access& access);
QString Port_Permission_Hint(const QString& port);

// The udev match for the device's kernel name, its number left open:
// "ttyUSB0" gives KERNEL=="ttyUSB[0-9]*".
QString Udev_Kernel_Match(const QString& device_path);

// The mode as ls shows it, from a stat mode: "crw-rw----".
QString Mode_Text(unsigned mode);

// The advice as rich text for a word-wrapping label: sentences wrap, each
// command stays whole on its own line.
QString Advice_Html(const QString& advice);
// The commands of the advice, without their indentation: a window that
// shows the advice is made as wide as the widest of them.
QStringList Advice_Commands(const QString& advice);
