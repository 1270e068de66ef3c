#pragma once
// One device of a run: a serial port or an IPv4 address (with an optional
// UDP port of the boot loader), and the configuration folder it gets.
// Names are checked here, before any device is touched: a name that cannot
// be a port or an address is refused with the reason, never tried.
#include "Memory_Map.h"
#include "Result.h"
#include "Target_Status.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

struct Update_Target
{
    Target_Kind Kind = Target_Kind::Serial;
    QString Text;      // as the user wrote it: names the device in every message
    QString Port_Path; // serial: the device path ("ttyUSB0" -> "/dev/ttyUSB0")
    QString Address;   // Ethernet: dotted IPv4 address, without leading zeros
    uint16_t Boot_Port = Memory_Map::Boot_Port;
    QString Project_Dir;
    // From a targets file with a header line: the device's own values
    // ("NAME=VALUE") over its project's.
    QStringList Overrides;
    QString Origin; // where it was listed ("FILE:ROW"); empty for the command line
};

// The longest name or path taken, in UTF-8 bytes (the system's PATH_MAX).
constexpr int Longest_Name_Bytes = 4096;

// Why `text` cannot name a file, a port or an address: invalid UTF-8 (as
// decoded, U+FFFD), a NUL or another control character, more than
// Longest_Name_Bytes bytes, or empty. Empty when it can.
QString Name_Problem(const QString& text);

// `text` as a message shows it: control characters escaped, a long name
// cut short.
QString Shown_Name(const QString& text);

// "ttyUSB0", "/dev/ttyUSB0", "/dev/serial/by-id/..." for a port. An
// address is refused: it goes with --ip.
Result<Update_Target> Serial_Target(const QString& port, const QString& project_dir);

// "192.168.0.10" or "192.168.0.10:2008"; "010.000.000.001" is 10.0.0.1.
Result<Update_Target> Ethernet_Target(const QString& address, const QString& project_dir);

// A line of a targets file: a port path or an address, told apart by
// their shape (a name that starts with four dotted numbers is an address,
// and must be a whole one).
Result<Update_Target> Target_From_Text(const QString& text, const QString& project_dir);

// The same device listed twice (a port by two names that lead to the same
// device, or one address twice however written): the message names both
// and where they were listed; empty when none.
QString Find_Duplicate_Target(const std::vector<Update_Target>& targets);
