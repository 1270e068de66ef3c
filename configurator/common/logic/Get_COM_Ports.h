#pragma once
// The serial ports that the update dialog offers: the serial devices of
// /dev that exist and can be opened (or are held by another program).
#include <QString>
#include <QStringList>
#include <functional>

// Device-name families that are serial ports, in the order they are listed.
extern const QStringList Serial_Port_Prefixes;

// Opens the device at Path and closes it again; the result is 0 when the
// open succeeded, else the errno of the failed open.
using Port_Probe = std::function<int(const QString& Path)>;

// The real probe: open(O_RDWR | O_NOCTTY | O_NONBLOCK), then close. The
// non-blocking open keeps a modem line without carrier from stalling the scan.
int Probe_Serial_Device(const QString& Path);

// Device names ("ttyUSB0"), sorted by prefix, then by number. A name counts
// when it is a prefix of Serial_Port_Prefixes followed by decimal digits
// and its probe gives 0, EACCES (the user may not open it) or EBUSY
// (another program holds it exclusively).
QStringList Get_COM_Ports();
// The same scan over another device folder with another probe (tests).
QStringList Get_COM_Ports(const QString& Dev_Root, const Port_Probe& Probe = Probe_Serial_Device);
