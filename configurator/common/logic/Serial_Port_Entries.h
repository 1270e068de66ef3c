#pragma once
// The entries of the update dialog's port box: each serial port by its
// kernel name, followed by its stable /dev/serial/by-id/... names with the
// description of the USB adapter behind it, and the port used last first.
#include <QList>
#include <QString>
#include <QStringList>

struct Serial_Port_Entry
{
    QString Label; // what the box shows: "ttyUSB0", "ttyUSB0 — FTDI FT232R (A50285BI)"
    QString Path;  // what the updater is given: "/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_..."
    bool operator==(const Serial_Port_Entry& other) const
    {
        return Label == other.Label && Path == other.Path;
    }
};

// The adapter of the tty called name, from the USB device above it in
// sysfs (Sys_Root + "/class/tty/" + name + "/device", then up to the
// folder holding idVendor): "<manufacturer> <product> (<serial>)", with
// "<idVendor>:<idProduct>" where the names are missing and without the
// brackets where the serial number is. Empty for a tty that is no USB
// device (ttyS0) or has no sysfs entry.
QString USB_Adapter_Description(const QString& Sys_Root, const QString& name);

// For each kernel name in names (the result of Get_COM_Ports, in its
// order): the name itself, passing Dev_Root + "/" + name, then each link
// of Dev_Root + "/serial/by-id" that points at it, in name order, labelled
// with the kernel name and the adapter's description (or the link's own
// name when sysfs has none) and passing the link's path.
QList<Serial_Port_Entry> Serial_Port_Entries(const QStringList& names, const QString& Dev_Root,
                                             const QString& Sys_Root);
