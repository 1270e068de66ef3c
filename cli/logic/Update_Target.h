#pragma once
// One device of a run: a serial port or an IPv4 address (with an optional
// UDP port of the boot loader), and the configuration folder it gets.
#include "Memory_Map.h"
#include "Result.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

enum class Target_Kind
{
    Serial,
    Ethernet
};

struct Update_Target
{
    Target_Kind Kind = Target_Kind::Serial;
    QString Text;      // as the user wrote it: names the device in every message
    QString Port_Path; // serial: the device path ("ttyUSB0" -> "/dev/ttyUSB0")
    QString Address;   // Ethernet: dotted IPv4 address
    uint16_t Boot_Port = Memory_Map::Boot_Port;
    QString Project_Dir;
    // From a targets file with a header line: the device's own values
    // ("NAME=VALUE") over its project's, and its line ("file:line").
    QStringList Overrides;
    QString Origin;
};

// "ttyUSB0", "/dev/ttyUSB0", "/dev/serial/by-id/..." for a port.
Update_Target Serial_Target(const QString& port, const QString& project_dir);

// "192.168.0.10" or "192.168.0.10:2008".
Result<Update_Target> Ethernet_Target(const QString& address, const QString& project_dir);

// A line of a targets file: a port path or an address, told apart by
// their shape (four dotted numbers are an address).
Result<Update_Target> Target_From_Text(const QString& text, const QString& project_dir);

// The same device listed twice (a port by two names that lead to the same
// device, or one address twice): the message names both; empty when none.
QString Find_Duplicate_Target(const std::vector<Update_Target>& targets);
