#pragma once
// What the update dialog says of a firmware file that cannot be used, and
// the permission hint's sentences, in the language of the text table.
#include "Firmware_Check.h"
#include "Port_Hint.h"

#include <QString>

// "The firmware file <name> is not in the folder <folder>." and its kin.
QString Firmware_Problem_Text(const Firmware_Check& check);

// The permission hint's sentences from the text table.
Port_Hint_Texts Configurator_Port_Hint_Texts();
