#pragma once
// The serial port of the last update, proposed first at the next one.
// Kept in "Last_Port.txt" in the data folder, one line with the device
// path, so that "Plexor.xml" keeps its exact format.
#include "Result.h"
#include "Serial_Port_Entries.h"

#include <QString>

// Data_Folder + "/Last_Port.txt".
QString Last_Port_File(const QString& data_folder);

// The remembered device path; empty when none is (no file, an empty one).
QString Read_Last_Port(const QString& data_folder);

// Remembers path (replacing the file whole).
Result<> Write_Last_Port(const QString& data_folder, const QString& path);

// entries with the one passing last_path moved to the front. A path
// outside Dev_Root that no entry passes but that still exists (a port
// typed in, such as a virtual one) is put in front as an entry of its own.
// A device of Dev_Root that the scan did not list (an adapter unplugged)
// is not proposed.
QList<Serial_Port_Entry> Propose_Last_Port_First(QList<Serial_Port_Entry> entries, const QString& last_path,
                                                 const QString& Dev_Root);
