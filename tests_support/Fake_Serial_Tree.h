#pragma once
// A /dev and /sys laid out under one folder as the kernel and udev lay
// them out for serial ports, for tests and pictures of the port box.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

class Fake_Serial_Tree
{
public:
    explicit Fake_Serial_Tree(const QString& root) : Root(root) {}

    QString Dev() const { return Root + QStringLiteral("/dev"); }
    QString Sys() const { return Root + QStringLiteral("/sys"); }

    // A device node (a plain file: it opens like a present port).
    bool Add_Node(const QString& tty) const { return Write(Dev() + u'/' + tty, QByteArray()); }

    // A USB device at sys/devices/usb1/<bus_port> with the given
    // attributes (idVendor, product, serial, ...), and the tty under one
    // of its interfaces: usb-serial puts a port folder there, cdc-acm not.
    bool Add_USB_Tty(const QString& tty, const QString& bus_port, const QMap<QString, QByteArray>& attributes,
                     bool usb_serial = true) const
    {
        const QString device = Sys() + QStringLiteral("/devices/usb1/") + bus_port;
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            if (!Write(device + u'/' + it.key(), it.value()))
                return false;
        const QString interface = device + u'/' + bus_port + QStringLiteral(":1.0");
        const QString port = usb_serial ? interface + u'/' + tty : interface;
        const QString class_entry = port + QStringLiteral("/tty/") + tty;
        return QDir().mkpath(class_entry) && Link(port, class_entry + QStringLiteral("/device"))
               && Link(class_entry, Sys() + QStringLiteral("/class/tty/") + tty);
    }

    // A by-id link as udev makes it: relative, to ../../<tty>.
    bool Add_By_Id(const QString& link, const QString& tty) const
    {
        return Link(QStringLiteral("../../") + tty, Dev() + QStringLiteral("/serial/by-id/") + link);
    }

    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
               && file.write(bytes) == bytes.size();
    }
    static bool Link(const QString& target, const QString& link)
    {
        return QDir().mkpath(QFileInfo(link).path()) && QFile::link(target, link);
    }

private:
    QString Root;
};
