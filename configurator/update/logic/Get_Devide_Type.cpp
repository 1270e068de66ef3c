#include "Get_Devide_Type.h"

#include <QDomDocument>
#include <QFile>

int Get_DevideType(const QString& pargen_file)
{
    QFile file(pargen_file);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return 0;
    QDomDocument doc;
    if (!doc.setContent(&file))
        return 0;
    const QDomElement type =
        doc.firstChild().firstChildElement(QStringLiteral("Device_Type_Type"));
    if (type.isNull())
        return 0;
    const QString text = type.text();
    return text == QLatin1String("1") || text == QLatin1String("2") ? 1 : 0;
}
