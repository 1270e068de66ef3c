#pragma once
// A decoded configuration as text and as a new configuration folder.
#include "Decode_Device_Image.h"
#include <QStringList>

// "Name = value" for each parameter, in the order of ParGen.xml; a device
// list as its IDs joined by ", ".
QStringList Parameter_Lines(const Par_Gen_Values& values);

// Writes ParGen.xml (none for the image of a configuration without one)
// and builds bin/ from it. Refuses a folder that already holds ParGen.xml.
Result<> Write_Configuration_Folder(const QString& dir, const Decoded_Configuration& decoded);

// The lines for standard error: what the image does not hold, and what
// would not come back the same.
QStringList Decode_Notes(const Decoded_Configuration& decoded);
