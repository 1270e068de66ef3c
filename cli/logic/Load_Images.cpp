/*
 * Operands pass through two stages: folders are first expanded into the image files they hold,
 * then every collected path is read and put into one of the three arrays of a single Image_Bytes.
 * The file name alone picks the array, and a name that matches no image file is treated as a
 * configuration section and cut down to the table at its start. The first problem met ends the
 * load with a message naming the path or operand.
 */
#include "Load_Images.h"
#include "Decode_Device_Image.h"
#include "Device_Image.h"
#include <QFile>
#include <QFileInfo>

namespace {

// The image file a name stands for, whatever its case; none for any other
// name (the bytes of a configuration section).
std::optional<Image_File_Index> Image_File_Named(const QString& file_name)
{
    for (const Image_File_Index file : {Bank_Table_File, Record_Image_File, ID_Tables_File})
        if (file_name.compare(Image_File_Name(file), Qt::CaseInsensitive) == 0)
            return file;
    return std::nullopt;
}

// No kind at all gives the same slot as Bank_Table_File, so bank.bin and a configuration section
// cannot both be given in one call.
QByteArray& Slot_Of(Image_Bytes& image, std::optional<Image_File_Index> file)
{
    if (file == Record_Image_File)
        return image.Record_Image;
    if (file == ID_Tables_File)
        return image.ID_Tables;
    return image.Bank_Table;
}

} // namespace

Result<Image_Bytes> Load_Images(const QStringList& operands)
{
    Image_Bytes image;
    QStringList files;
    for (const QString& operand : operands) {
        // A path that does not exist is no folder either, so it is kept as a file and reported
        // when opening it fails.
        if (!QFileInfo(operand).isDir()) {
            files << operand;
            continue;
        }
        // A configuration folder, or the image folder itself.
        const QString folder =
            QFileInfo::exists(Image_File_Path(operand, Bank_Table_File)) ? Image_Folder(operand) : operand;
        for (const Image_File_Index file : {Bank_Table_File, Record_Image_File, ID_Tables_File})
            if (QFileInfo::exists(folder + QLatin1Char('/') + Image_File_Name(file)))
                files << folder + QLatin1Char('/') + Image_File_Name(file);
        if (files.isEmpty())
            return Fail(QStringLiteral("%1: holds no image file").arg(operand));
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
        const QByteArray bytes = file.readAll();
        const std::optional<Image_File_Index> kind = Image_File_Named(QFileInfo(path).fileName());
        QByteArray& slot = Slot_Of(image, kind);
        // A null array means the slot is still free, so null and empty must stay distinct here.
        if (!slot.isNull())
            return Fail(QStringLiteral("%1: a second file of the same kind").arg(path));
        // An empty file may read as a null array; storing a non-null empty one marks the slot as
        // taken, so a second file of that kind is still refused.
        slot = bytes.isNull() ? QByteArray("") : bytes;
        if (!kind) {
            // The bytes of a configuration section: the table at its start.
            const Result<int> length = Bank_Table_Length(bytes);
            if (!length)
                return Fail(QStringLiteral("%1: %2").arg(path, length.Error_Message()));
            slot = bytes.left(length.Value());
        }
    }
    return image;
}
