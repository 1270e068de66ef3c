#pragma once
// Everything a run checks before it touches any device: each project
// folder has a readable ParGen.xml for the right channel and its image is
// built and written, the firmware file is there and fits its section, and
// no device is listed twice. Each device gets the bytes it should hold,
// in the pieces its channel uses. One problem stops the whole run, so no
// device is written while another one's input is wrong.
#include "Fleet_Run.h"
#include <QStringList>

struct Preparation_Input
{
    std::vector<Update_Target> Targets;
    Update_Choice Choice;
    QString Firmware_Override; // --firmware, else the firmware of the channel in Master_Dir
    QString Master_Dir;        // the data folder's MASTER
};

// On failure the message holds one line per problem, each naming its
// target.
Result<std::vector<Fleet_Target>> Prepare_Run(const Preparation_Input& input);

// The firmware file a run writes into a device of `kind`: `chosen` when
// given (--firmware), else the channel's file in `master_dir`.
QString Firmware_File_For(Target_Kind kind, const QString& chosen, const QString& master_dir);

// A firmware file's bytes for a device of `kind`; fails when it is
// missing, not a regular file, empty or larger than the channel's section.
Result<QByteArray> Firmware_Bytes(const QString& path, Target_Kind kind);
