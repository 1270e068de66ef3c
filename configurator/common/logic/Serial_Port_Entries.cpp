/*
 * Turns kernel port names into labelled entries, a plain one for each name and then one for each
 * by-id link to it, with the label text built from what sysfs tells about the adapter.
 */
#include "Serial_Port_Entries.h"
#include "Serial_Port_Identity.h"

#include <QFileInfo>

namespace {

QString Join_Names(const QString& manufacturer, const QString& product)
{
    if (product.startsWith(manufacturer)) // "FTDI" and "FTDI FT232R" say it once
        return product;
    // A missing name leaves no stray space, and an empty result makes USB_Adapter_Description fall
    // back to the ids.
    if (manufacturer.isEmpty() || product.isEmpty())
        return manufacturer + product;
    return manufacturer + u' ' + product;
}

} // namespace

QString USB_Adapter_Description(const QString& Sys_Root, const QString& name)
{
    const USB_Adapter adapter = USB_Adapter_Of(Sys_Root, name);
    if (!adapter.Known())
        return QString();
    QString description = Join_Names(adapter.Manufacturer, adapter.Product);
    if (description.isEmpty())
        description = adapter.Vendor_Id + u':' + adapter.Product_Id;
    // The serial follows the ids too, so an adapter without names can read "1a2b:3c4d (X1)".
    if (!adapter.Serial.isEmpty())
        description += QStringLiteral(" (") + adapter.Serial + u')';
    return description;
}

QList<Serial_Port_Entry> Serial_Port_Entries(const QStringList& names, const QString& Dev_Root,
                                             const QString& Sys_Root)
{
    QList<Serial_Port_Entry> entries;
    for (const QString& name : names) {
        entries.append({name, Dev_Root + u'/' + name});
        // Looked up once per name, since the links of one port share its adapter.
        const QString description = USB_Adapter_Description(Sys_Root, name);
        for (const QString& link : By_Id_Links_To(Dev_Root, name)) {
            const QString about = description.isEmpty() ? QFileInfo(link).fileName() : description;
            entries.append({name + QStringLiteral(" \u2014 ") + about, link});
        }
    }
    return entries;
}
