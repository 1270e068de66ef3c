#include "Serial_Port_Entries.h"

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
    const QString root = QFileInfo(Sys_Root).canonicalFilePath();
    QString folder = QFileInfo(Sys_Root + QStringLiteral("/class/tty/") + name + QStringLiteral("/device"))
                         .canonicalFilePath();
    for (int level = 0; level <= Max_Levels_Up && !folder.isEmpty() && folder.startsWith(root + u'/');
         ++level) {
        if (QFileInfo::exists(folder + QStringLiteral("/idVendor")))
            return folder;
        folder = QFileInfo(folder).path();
    }
    return QString();
}

QString Join_Names(const QString& manufacturer, const QString& product)
{
    if (product.startsWith(manufacturer)) // "FTDI" and "FTDI FT232R" say it once
        return product;
    if (manufacturer.isEmpty() || product.isEmpty())
        return manufacturer + product;
    return manufacturer + u' ' + product;
}

// The links of the by-id folder that point at the tty called name.
QStringList By_Id_Links_To(const QString& Dev_Root, const QString& name)
{
    const QDir by_id(Dev_Root + QStringLiteral("/serial/by-id"));
    QStringList links;
    for (const QString& link :
         by_id.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo info(by_id.filePath(link));
        if (info.isSymLink() && QFileInfo(info.symLinkTarget()).fileName() == name)
            links.append(info.filePath());
    }
    return links;
}

} // namespace

QString USB_Adapter_Description(const QString& Sys_Root, const QString& name)
{
    const QString device = USB_Device_Folder(Sys_Root, name);
    if (device.isEmpty())
        return QString();
    QString description =
        Join_Names(Read_Attribute(device, "manufacturer"), Read_Attribute(device, "product"));
    if (description.isEmpty())
        description = Read_Attribute(device, "idVendor") + u':' + Read_Attribute(device, "idProduct");
    const QString serial = Read_Attribute(device, "serial");
    if (!serial.isEmpty())
        description += QStringLiteral(" (") + serial + u')';
    return description;
}

QList<Serial_Port_Entry> Serial_Port_Entries(const QStringList& names, const QString& Dev_Root,
                                             const QString& Sys_Root)
{
    QList<Serial_Port_Entry> entries;
    for (const QString& name : names) {
        entries.append({name, Dev_Root + u'/' + name});
        const QString description = USB_Adapter_Description(Sys_Root, name);
        for (const QString& link : By_Id_Links_To(Dev_Root, name)) {
            const QString about = description.isEmpty() ? QFileInfo(link).fileName() : description;
            entries.append({name + QStringLiteral(" \u2014 ") + about, link});
        }
    }
    return entries;
}
