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

// The problems that refuse a run. A problem that several devices share (a
// missing firmware file, a project folder without ParGen.xml) is said
// once, with how many devices it concerns; the rest name their device.
struct Preparation_Problems
{
    QStringList Shared;                 // one line each, for the whole run
    std::vector<QStringList> Of_Target; // by the target's index: its own problems
    std::vector<int> Shared_Of_Target;  // by the target's index: how many shared problems concern it

    bool Empty() const { return Shared.isEmpty() && Total_Own == 0; }
    // Every problem, one a line: the shared ones first.
    QString Text() const;
    int Total_Own = 0;
};

struct Preparation
{
    std::vector<Fleet_Target> Targets;
    Preparation_Problems Problems;
};

// Checks every target (in time that grows with their number) and gives
// each its content; Problems is empty when the run may start.
Preparation Prepare_Run_Checked(const Preparation_Input& input);

// The same, with the problems as one message of one line each.
Result<std::vector<Fleet_Target>> Prepare_Run(const Preparation_Input& input);

// The firmware file a run writes into a device of `kind`: `chosen` when
// given (--firmware), else the channel's file in `master_dir`.
QString Firmware_File_For(Target_Kind kind, const QString& chosen, const QString& master_dir);

// A firmware file's bytes for a device of `kind`; fails when it is
// missing, not a regular file, empty or larger than the channel's section.
Result<QByteArray> Firmware_Bytes(const QString& path, Target_Kind kind);
