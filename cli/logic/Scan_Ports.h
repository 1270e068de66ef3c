#pragma once
// The serial ports of this machine as `plexor scan` lists them: each with
// its stable names and its USB adapter, the programs that hold it and
// whether this user may open it. Nothing is opened and nothing is sent.
#include "Serial_Port_Identity.h"
#include <QString>
#include <QStringList>
#include <vector>

// Where the kernel and udev show the ports (tests lay out their own).
struct Scan_Roots
{
    QString Dev = QStringLiteral("/dev");
    QString Sys = QStringLiteral("/sys");
};

struct Scanned_Port
{
    QString Path; // the device path, or the path as given with --port
    Serial_Port_Identity Identity;
    bool Exists = false;
    QStringList Holders; // "name (pid N)"
    bool May_Open = false;
    QString Access_Problem; // why not, with what fixes it
};

// The port at path: a device path, a link to one, or a name in Dev.
Scanned_Port Describe_Port(const QString& path, const Scan_Roots& roots);

// Every serial port of Dev, by family and number (ttyS0, ttyUSB0, ...).
// Serial ports of the mainboard that the kernel lists without a UART
// behind them (sysfs type 0) are left out.
std::vector<Scanned_Port> List_Serial_Ports(const Scan_Roots& roots);
