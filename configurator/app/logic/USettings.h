#pragma once
// The settings file "Plexor.xml" in the data folder (beside the program
// in a portable folder): the last open
// configuration, the device address of the last Ethernet update, the
// language and the four option flags, kept from one run to the next.
#include "Result.h"

#include <QByteArray>
#include <QString>

// Data_Dir + "/Plexor.xml".
QString Settings_File_Path();

// Fills Project_Name, Last_IP_Address, Language and the four Enable_* /
// Double_Click_Auto_Size flags from the file. Each value that cannot be
// read (missing file, unreadable XML, missing element) takes its fallback:
// "", "192.168.2.205", "English", false.
void Read_Settings_File(const QString& path);

// The settings document of the current values, exactly as written.
QByteArray Settings_File_Bytes();

// Writes the file whole (never a half file). A failure says
// "<path>: <system's message>" and leaves the old file in place.
Result<> Write_Settings_File(const QString& path);
