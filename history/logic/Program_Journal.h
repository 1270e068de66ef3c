#pragma once
// The journal a program that runs devices writes into: the one the data
// folder names (History.ini, else History.sqlite there), or the one an
// option names, and the program's part of every record: station, user,
// program and version. A journal whose place cannot be used still comes
// back, failing each call with why, so that every run reports it the one
// way a failed recording is reported.
#include "Run_Journal.h"
#include <memory>

std::unique_ptr<Run_Journal> Open_Program_Journal(const QString& data_dir, const QString& option = {});

// Station (the host name), user, program and version.
Run_Entry Program_Entry(const QString& program, const QString& version);

// The target as the record names it: a serial port by its stable name
// (/dev/serial/by-id/...) with its adapter's serial number, where udev
// made one; else the port or the address as given.
void Name_Target(Run_Entry& entry, const QString& target, const QString& port_path);
