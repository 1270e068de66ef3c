#include "Load_Images.h"
#include "Decode_Device_Image.h"
#include "Device_Image.h"
#include <QFile>
#include <QFileInfo>

Result<Image_Bytes> Load_Images(const QStringList& operands)
{
    Image_Bytes image;
    QStringList files;
    for (const QString& operand : operands) {
        if (!QFileInfo(operand).isDir()) {
            files << operand;
            continue;
        }
        const QString bin = QFileInfo::exists(operand + QStringLiteral("/bin/bank.bin"))
                                ? operand + QStringLiteral("/bin")
                                : operand;
        for (const char* name : Bank_File_Names)
            if (QFileInfo::exists(bin + QLatin1Char('/') + QLatin1String(name)))
                files << bin + QLatin1Char('/') + QLatin1String(name);
        if (files.isEmpty())
            return Fail(QStringLiteral("%1: holds no image file").arg(operand));
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
        const QByteArray bytes = file.readAll();
        const QString name = QFileInfo(path).fileName().toLower();
        QByteArray& slot = name == QLatin1String("bankk1.bin")   ? image.Record_Image
                           : name == QLatin1String("bankk2.bin") ? image.ID_Tables
                                                                 : image.Bank_Table;
        if (!slot.isNull())
            return Fail(QStringLiteral("%1: a second file of the same kind").arg(path));
        slot = bytes.isNull() ? QByteArray("") : bytes;
        if (&slot == &image.Bank_Table && name != QLatin1String("bank.bin")) {
            // The bytes of a configuration section: the table at its start.
            const Result<int> length = Bank_Table_Length(bytes);
            if (!length)
                return Fail(QStringLiteral("%1: %2").arg(path, length.Error_Message()));
            slot = bytes.left(length.Value());
        }
    }
    return image;
}
