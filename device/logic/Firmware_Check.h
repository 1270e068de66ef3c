#pragma once
// The maker's firmware file that an update writes: which one the channel
// needs, whether the one in MASTER can be used, and putting a file the
// user chose in its place. The device's firmware does not come with the
// programs, so a fresh data folder has none.
#include "Result.h"

#include <QString>
#include <QtGlobal>

// What an update through a channel needs: the file's name in MASTER and
// the most the device's firmware area holds.
struct Firmware_Need
{
    QString Name;
    qint64 Limit = 0;
};

// Form_Type 0 the serial channel, 1 Ethernet.
Firmware_Need Firmware_For_Channel(int form_type);

// Whether an update with operation index `operation` (0 firmware and
// configuration, 1 firmware, 2 configuration) writes the firmware at all.
bool Operation_Writes_Firmware(int operation);

enum class Firmware_Problem
{
    None,
    Missing,   // no such file (or something that is not a file)
    Empty,     // nothing to write
    Too_Large, // more than the device's firmware area holds
    Unreadable // there, but this user may not read it
};

struct Firmware_Check
{
    Firmware_Problem Problem = Firmware_Problem::None;
    QString Path;
    qint64 Size = 0;
    qint64 Limit = 0;
    bool Usable() const { return Problem == Firmware_Problem::None; }
};

// Looks at the file at path without changing anything.
Firmware_Check Check_Firmware_File(const QString& path, qint64 limit);

// Copies source to target whole or not at all (a temporary file in the
// target's folder and a rename), after checking source again: a file that
// changed since it was chosen is not copied. A failure says which file and
// why.
Result<> Install_Firmware_File(const QString& source, const QString& target, qint64 limit);
