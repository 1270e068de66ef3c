#pragma once
// Everything a run checks before it touches any device: each project
// folder has a readable ParGen.xml for the right channel and its image is
// built and written, the firmware file is there and fits its section, and
// no device is listed twice. One problem stops the whole run, so no
// device is written while another one's input is wrong.
#include "Fleet_Run.h"
#include <QStringList>

struct Preparation_Input
{
    std::vector<Update_Target> Targets;
    Update_Choice Choice;
    QString Firmware_Override; // --firmware, else the portable folder's MASTER
    QString Master_Dir;
};

// The firmware files of the portable folder.
inline const QString Serial_Firmware_Name = QStringLiteral("sim48270.sim");
inline const QString Ethernet_Firmware_Name = QStringLiteral("Sim48270K.sim");

// The largest firmware each channel takes: the serial section 0, and the
// Ethernet range from 0x08000 up to the ID tables at 0x80000.
inline constexpr qint64 Serial_Firmware_Max = 0x20000;
inline constexpr qint64 Ethernet_Firmware_Max = 0x80000 - 0x08000;

// On failure the message holds one line per problem, each naming its
// target.
Result<std::vector<Fleet_Target>> Prepare_Run(const Preparation_Input& input);
