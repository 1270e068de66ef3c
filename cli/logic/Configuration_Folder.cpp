/*
 * Writes a decoded configuration into a folder and words it for printing. The parameter file is
 * saved first and the device image is then built from the same values in memory, so both describe
 * one configuration. Parameter_Lines() and Decode_Notes() write nothing to disk; they give the
 * values and the remarks from decoding as lines of text.
 */
#include "Configuration_Folder.h"
#include "Project_Files.h"
#include <QDir>
#include <QFileInfo>

namespace {

// One value as the configuration holds it: a position as its number, a
// device list as its entries joined by ", ", the flag as "1" or "0".
QString Value_Text(const Par_Gen_Values& v, Par_Gen_Element element)
{
    if (const int* position = v.Position(element))
        return QString::number(*position);
    if (const QString* text = v.Text(element))
        return *text;
    if (const QStringList* list = v.List(element))
        return list->join(QStringLiteral(", "));
    return v.Ethernet_EN_GAT ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QStringList Parameter_Lines(const Par_Gen_Values& v)
{
    QStringList lines;
    for (const Par_Gen_Element element : Par_Gen_Elements)
        lines << QStringLiteral("%1 = %2").arg(Par_Gen_Name(element), Value_Text(v, element));
    return lines;
}

Result<> Write_Configuration_Folder(const QString& dir, const Decoded_Configuration& decoded)
{
    const QString pargen = dir + QLatin1Char('/') + Par_Gen_File_Name;
    // Asked before mkpath(), so this refusal creates nothing. A folder that exists without the
    // parameter file is accepted, since mkpath() also succeeds on an existing folder.
    if (QFileInfo::exists(pargen))
        return Fail(QStringLiteral("%1 already holds a configuration (%2); choose a new folder")
                        .arg(dir, Par_Gen_File_Name));
    if (!QDir().mkpath(dir))
        return Fail(QStringLiteral("%1: cannot create the folder").arg(dir));
    // A configuration decoded as having no parameter file gets none here either, and its image is
    // built from Par_Gen_Model_Without_File(). A failed save returns before the image is written.
    if (!decoded.Without_Par_Gen) {
        if (const Result<> saved = Save_Par_Gen(pargen, decoded.Values); !saved)
            return saved;
    }
    // The saved file's model, without reading the file back.
    const Par_Gen_Model model =
        decoded.Without_Par_Gen ? Par_Gen_Model_Without_File() : Par_Gen_Model_Of(decoded.Values);
    return Write_Project_Image(dir, Build_Device_Image(model));
}

QStringList Decode_Notes(const Decoded_Configuration& decoded)
{
    QStringList notes;
    if (decoded.Without_Par_Gen)
        notes << QStringLiteral("the image is that of a configuration without %1: every parameter has the "
                                "value of a new configuration")
                     .arg(Par_Gen_File_Name);
    if (!decoded.Not_Held.isEmpty())
        notes << QStringLiteral("not in the image, so taken as in a new configuration: ")
                     + decoded.Not_Held.join(QStringLiteral(", "));
    for (const QString& warning : decoded.Warnings)
        notes << QStringLiteral("warning: ") + warning;
    return notes;
}
