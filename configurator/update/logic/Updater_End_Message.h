#pragma once
// The one short line the update dialog shows when an updater did not end
// well: which program, and what its exit status and its last printed line
// say.
#include "Start_Program.h"

#include <QString>

enum class Updater_Program
{
    Serial,  // Ser_48270_Update
    Ethernet // LanFlash
};

// The program file's name as the user sees it in the portable folder.
QString Updater_Name(Updater_Program program);

// Empty when the program ended with status 0; otherwise the message, in
// the language of the text table.
QString Updater_End_Message(Updater_Program program, const Program_End& end);
