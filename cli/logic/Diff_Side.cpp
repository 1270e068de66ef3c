/*
 * Finds out what an operand of the diff names and loads it as a Diff_Side. Side_Of_Operand tries a
 * folder, a file, a comma list and a configuration's name in that order, and hands over to
 * Folder_Side or Images_Side. Device_Side wraps bytes that the caller has already read from a
 * device.
 */
#include "Diff_Side.h"
#include "Device_Image.h"
#include "Load_Images.h"
#include "Par_Gen_Model.h"
#include "Project_Lookup.h"
#include <QDir>
#include <QFileInfo>

namespace {

Image_Bytes Bytes_Of(const Device_Image& image)
{
    return {image.Bank_Table, image.Record_Image, image.ID_Tables};
}

// One of the names is enough: a folder with a single image file counts.
bool Holds_Image_Files(const QString& dir)
{
    for (const char* name : Bank_File_Names)
        if (QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(name)))
            return true;
    return false;
}

Result<Diff_Side> Folder_Side(const QString& dir)
{
    // One read gives both the values and the image, so a folder and the
    // files its update writes compare equal whatever ParGen.xml holds.
    const Result<Par_Gen_Model> model = Read_Par_Gen_Model(dir + QLatin1Char('/') + Par_Gen_File_Name);
    if (!model)
        return Fail(model.Error_Message());
    Diff_Side side;
    side.Source = Diff_Source::Folder;
    side.Label = dir;
    side.Values = model.Value().Values;
    // Stored is empty when the model was not read from a ParGen.xml.
    side.Has_Par_Gen = model.Value().Stored.has_value();
    side.Image = Bytes_Of(Build_Device_Image(model.Value()));
    return side;
}

Result<Diff_Side> Images_Side(const QString& operand, const QStringList& files)
{
    // The list is checked before anything is loaded: "bankK1.bin,,bankK2.bin" splits into three
    // names and fails on the empty one.
    for (const QString& file : files)
        if (file.isEmpty())
            return Fail(QStringLiteral("%1: an empty file name in the list").arg(operand));
        else if (!QFileInfo::exists(file))
            return Fail(QStringLiteral("%1: no such file or folder").arg(file));
    const Result<Image_Bytes> image = Load_Images(files);
    if (!image)
        return Fail(image.Error_Message());
    Diff_Side side;
    side.Source = Diff_Source::Images;
    side.Label = operand;
    side.Image = image.Value();
    return side;
}

} // namespace

Result<Diff_Side> Side_Of_Operand(const QString& operand, const QString& data_dir)
{
    if (operand.isEmpty())
        return Fail(QStringLiteral("an empty name is neither a folder nor a file"));
    const QFileInfo info(operand);
    if (info.isDir()) {
        // cleanPath drops a trailing slash, so "line7/" becomes "line7". A folder with both
        // ParGen.xml and image files is read from its ParGen.xml.
        const QString dir = QDir::cleanPath(operand);
        if (!QFileInfo::exists(dir + QLatin1Char('/') + Par_Gen_File_Name) && Holds_Image_Files(dir))
            return Images_Side(operand, {dir});
        return Folder_Side(dir);
    }
    // Tested before the split, so an existing file with a comma in its name is taken whole.
    if (info.exists())
        return Images_Side(operand, {operand});
    if (operand.contains(QLatin1Char(',')))
        return Images_Side(operand, operand.split(QLatin1Char(',')));
    // A configuration by its name, as the other commands take it.
    const Project_Place project = Find_Project(operand, QDir::currentPath(), data_dir);
    if (project.Found)
        return Folder_Side(project.Path);
    // The places are listed only when there was more than one.
    if (project.Looked.size() > 1)
        return Fail(QStringLiteral("%1: no such file or folder (looked in %2)")
                        .arg(operand, project.Looked.join(QStringLiteral(" and in "))));
    return Fail(QStringLiteral("%1: no such file or folder").arg(operand));
}

// Values and Has_Par_Gen keep their defaults, so they tell something only about a Folder side.
Diff_Side Device_Side(const QString& label, const Image_Bytes& image)
{
    Diff_Side side;
    side.Source = Diff_Source::Device;
    side.Label = label;
    side.Image = image;
    return side;
}
