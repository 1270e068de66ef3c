#pragma once
// What names a serial port for good: its stable names under
// /dev/serial/by-id (made by udev from the USB adapter's own strings) and
// the adapter's maker, product and serial number from sysfs. A kernel name
// such as ttyUSB0 changes with the order adapters are plugged in; these do
// not. Nothing is opened: only links and sysfs attributes are read.
#include <QString>
#include <QStringList>

struct USB_Adapter
{
    QString Manufacturer;
    QString Product;
    QString Serial;
    QString Vendor_Id; // "0403"
    QString Product_Id;

    bool Known() const
    {
        return !Vendor_Id.isEmpty() || !Product_Id.isEmpty() || !Product.isEmpty() || !Manufacturer.isEmpty()
               || !Serial.isEmpty();
    }
};

struct Serial_Port_Identity
{
    QString Kernel_Name;      // "ttyUSB0"; empty when the path leads to no device of Dev_Root
    QStringList Stable_Names; // full paths of the by-id links to it, in name order
    USB_Adapter Adapter;      // empty for a port that is no USB device (ttyS0) or has no sysfs entry

    // The first stable name, else the path given.
    QString Stable_Or(const QString& path) const { return Stable_Names.value(0, path); }
};

// The adapter of the tty called name, from the USB device above it in
// sysfs (Sys_Root + "/class/tty/" + name + "/device", then up to the
// folder holding idVendor). Strings from the adapter are cleaned of
// control characters.
USB_Adapter USB_Adapter_Of(const QString& Sys_Root, const QString& name);

// The links of Dev_Root + "/serial/by-id" that lead to the tty called name.
QStringList By_Id_Links_To(const QString& Dev_Root, const QString& name);

// The port at path (a device path, a by-id link, or a name in Dev_Root).
Serial_Port_Identity Identify_Serial_Port(const QString& path,
                                          const QString& Dev_Root = QStringLiteral("/dev"),
                                          const QString& Sys_Root = QStringLiteral("/sys"));
