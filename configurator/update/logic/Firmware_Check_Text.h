#pragma once
// What the update dialog says of a firmware file that cannot be used, and
// the permission hint's sentences, in the language of the text table.
#include "Firmware_Check.h"
#include "Port_Hint.h"

#include <QString>

// "The firmware file <name> is not in this folder:" and its kin, then the
// folder on a line of its own.
QString Firmware_Problem_Text(const Firmware_Check& check);
// The same as rich text for a message box: the sentence wraps, the folder
// stays whole on its line.
QString Firmware_Problem_Html(const Firmware_Check& check);

// A sentence as a rich text paragraph, and a path or command as one that
// is never broken.
QString Sentence_Html(const QString& sentence);
QString Whole_Line_Html(const QString& line);

// The permission hint's sentences from the text table.
Port_Hint_Texts Configurator_Port_Hint_Texts();
