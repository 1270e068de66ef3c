/*
 * Resolves a device path, a by-id link or a bare name to a node directly in Dev_Root, then uses
 * that node's file name as the key for two separate lookups: the by-id links that point at it, and
 * the USB device above it in sysfs. A lookup that finds nothing leaves its fields empty and
 * reports no error.
 */
#include "Serial_Port_Identity.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Sysfs folders between a tty and its USB device: the port (ttyUSB0 of
// usb-serial), the interface (1-1:1.0), then the device (1-1).
constexpr int Max_Levels_Up = 4;
constexpr qint64 Max_Attribute_Size = 256;

// One sysfs attribute as one clean line: the strings come from the
// adapter itself, so control characters are dropped.
QString Read_Attribute(const QString& folder, const char* name)
{
    QFile file(folder + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.read(Max_Attribute_Size));
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text.simplified();
}

QString USB_Device_Folder(const QString& Sys_Root, const QString& name)
{
    // Both paths are made canonical. The device entry is a link, so its textual parent would be
    // the class folder and not the USB interface, and the prefix test below needs the links
    // resolved on both sides.
    const QString root = QFileInfo(Sys_Root).canonicalFilePath();
    QString folder = QFileInfo(Sys_Root + QStringLiteral("/class/tty/") + name + QStringLiteral("/device"))
                         .canonicalFilePath();
    // A missing entry gives an empty path and ends the climb, as does reaching the root. From
    // ttyUSB0 at level 0 the climb passes 1-1:1.0 and finds idVendor in 1-1 at level 2.
    for (int level = 0; level <= Max_Levels_Up && !folder.isEmpty() && folder.startsWith(root + u'/');
         ++level) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor")))
            return folder;
        folder = QFileInfo(folder).path();
    }
    return QString();
}

} // namespace

USB_Adapter USB_Adapter_Of(const QString& Sys_Root, const QString& name)
{
    const QString device = USB_Device_Folder(Sys_Root, name);
    if (device.isEmpty())
        return {};
    return {Read_Attribute(device, "manufacturer"), Read_Attribute(device, "product"),
            Read_Attribute(device, "serial"), Read_Attribute(device, "idVendor"),
            Read_Attribute(device, "idProduct")};
}

QStringList By_Id_Links_To(const QString& Dev_Root, const QString& name)
{
    const QDir by_id(Dev_Root + QStringLiteral("/serial/by-id"));
    QStringList links;
    // Without QDir::System, Qt leaves links to device nodes out of the list.
    for (const QString& link :
         by_id.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo info(by_id.filePath(link));
        if (info.isSymLink() && QFileInfo(info.symLinkTarget()).fileName() == name)
            links.append(info.filePath());
    }
    return links;
}

Serial_Port_Identity Identify_Serial_Port(const QString& path, const QString& Dev_Root,
                                          const QString& Sys_Root)
{
    const QString full = path.contains(u'/') ? path : Dev_Root + u'/' + path;
    const QFileInfo target(full);
    const QString canonical = target.canonicalFilePath();
    Serial_Port_Identity identity;
    const QString dev = QFileInfo(Dev_Root).canonicalFilePath();
    // The node must lie directly in Dev_Root: /dev/pts/3 has the folder /dev/pts, so it gets an
    // empty identity.
    if (canonical.isEmpty() || dev.isEmpty() || QFileInfo(canonical).path() != dev)
        return identity;
    identity.Kernel_Name = QFileInfo(canonical).fileName();
    identity.Stable_Names = By_Id_Links_To(Dev_Root, identity.Kernel_Name);
    identity.Adapter = USB_Adapter_Of(Sys_Root, identity.Kernel_Name);
    return identity;
}
