#include "Run_Preparation.h"
#include "Device_Values.h"
#include "Firmware_Check.h"
#include "Par_Gen_Model.h"
#include "Project_Files.h"
#include <QFile>
#include <QFileInfo>
#include <map>

namespace {

const QString Firmware_Source = QStringLiteral("the firmware files come from the device maker");

// The update dialog's check of the firmware file, in the command line's words.
QString Firmware_Words(const QString& path, qint64 max)
{
    const Firmware_Check check = Check_Firmware_File(path, max);
    switch (check.Problem) {
    case Firmware_Problem::None:
        return {};
    case Firmware_Problem::Missing:
        return QFileInfo::exists(path)
                   ? QStringLiteral("firmware file %1 is not a regular file").arg(path)
                   : QStringLiteral("firmware file %1 is missing (%2)").arg(path, Firmware_Source);
    case Firmware_Problem::Empty:
        return QStringLiteral("firmware file %1 is empty (%2)").arg(path, Firmware_Source);
    case Firmware_Problem::Too_Large:
        return QStringLiteral("firmware file %1 has %2 bytes, more than its section holds (%3)")
            .arg(path)
            .arg(check.Size)
            .arg(max);
    case Firmware_Problem::Unreadable:
        break; // reading it names the reason
    }
    return {};
}

Firmware_Need Need_Of(Target_Kind kind)
{
    return Firmware_For_Channel(kind == Target_Kind::Ethernet ? 1 : 0);
}

} // namespace

QString Firmware_File_For(Target_Kind kind, const QString& chosen, const QString& master_dir)
{
    return chosen.isEmpty() ? master_dir + QLatin1Char('/') + Need_Of(kind).Name : chosen;
}

Result<QByteArray> Firmware_Bytes(const QString& path, Target_Kind kind)
{
    if (const QString problem = Firmware_Words(path, Need_Of(kind).Limit); !problem.isEmpty())
        return Fail(problem);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("firmware file %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

namespace {

// A configuration for a device with an Ethernet port: Device_Type_Type
// exactly "1" or "2"; a file or an element that is missing means none.
bool Is_Ethernet_Project(const QString& pargen_file)
{
    const Result<Par_Gen_Model> read = Read_Par_Gen_Model(pargen_file);
    if (!read.Is_Ok() || !read.Value().Stored)
        return false;
    const std::optional<QString>& text = read.Value().Stored->Text(Par_Gen_Element::Device_Type_Type);
    return text && (*text == QLatin1String("1") || *text == QLatin1String("2"));
}

QString Channel_Problem(const QString& project_dir, bool ethernet_project)
{
    return ethernet_project
               ? QStringLiteral("%1 is a configuration for a device with Ethernet port: give its "
                                "address with --ip")
                     .arg(project_dir)
               : QStringLiteral("%1 is a configuration for a device without Ethernet port: give "
                                "its serial port with --port")
                     .arg(project_dir);
}

// Builds and writes the image of one project, as the update step does.
Result<Device_Image> Project_Image(const Update_Target& t)
{
    const QString pargen = t.Project_Dir + QLatin1Char('/') + Par_Gen_File_Name;
    if (!QFileInfo(t.Project_Dir).isDir())
        return Fail(QStringLiteral("project folder %1 does not exist").arg(t.Project_Dir));
    if (!QFileInfo(pargen).isFile())
        return Fail(QStringLiteral("project folder %1 has no %2").arg(t.Project_Dir, Par_Gen_File_Name));
    const bool ethernet_project = Is_Ethernet_Project(pargen);
    if (ethernet_project != (t.Kind == Target_Kind::Ethernet))
        return Fail(Channel_Problem(t.Project_Dir, ethernet_project));
    const Result<Device_Image> image = Build_Project_Image(t.Project_Dir);
    if (!image)
        return Fail(image.Error_Message());
    if (const Result<> written = Write_Project_Image(t.Project_Dir, image.Value()); !written)
        return Fail(written.Error_Message());
    return image.Value();
}

// The image of a device with values of its own, built in memory only: the
// project folder is shared by the whole fleet and stays as it is.
Result<Device_Image> Image_With_Own_Values(const Update_Target& t, QStringList& effective)
{
    const Result<Device_Values_Image> built = Build_Device_Values_Image(t);
    if (!built)
        return Fail(built.Error_Message());
    if (built.Value().Ethernet != (t.Kind == Target_Kind::Ethernet))
        return Fail(t.Origin + QStringLiteral(": ") + Channel_Problem(t.Project_Dir, built.Value().Ethernet));
    effective = built.Value().Effective;
    return built.Value().Image;
}

// The serial channel takes bank.bin, the Ethernet one bankK1.bin and bankK2.bin.
Device_Content Content_Of(Target_Kind kind, const Device_Image& image, const QByteArray& firmware)
{
    Device_Content content;
    content.Firmware = firmware;
    if (kind == Target_Kind::Serial) {
        content.Bank_Table = image.Bank_Table;
    } else {
        content.Record_Image = image.Record_Image;
        content.ID_Tables = image.ID_Tables;
    }
    return content;
}

// One line naming the target, after its targets file row when it has one.
QString Problem_Of(const Update_Target& t, const QString& problem)
{
    const QString where = t.Origin.isEmpty() ? QString() : t.Origin + QStringLiteral(": ");
    return QStringLiteral("%1%2: %3").arg(where, t.Text, problem);
}

} // namespace

Result<std::vector<Fleet_Target>> Prepare_Run(const Preparation_Input& input)
{
    if (input.Targets.empty())
        return Fail(QStringLiteral("no target: give --port, --ip or --targets"));
    if (const QString duplicate = Find_Duplicate_Target(input.Targets); !duplicate.isEmpty())
        return Fail(duplicate);
    QStringList problems;
    std::map<QString, Result<Device_Image>> built;   // by project folder and channel
    std::map<QString, Result<QByteArray>> firmwares; // by file and channel
    std::vector<Fleet_Target> prepared;
    prepared.reserve(input.Targets.size());
    for (const Update_Target& t : input.Targets) {
        const bool serial = t.Kind == Target_Kind::Serial;
        const QString channel = serial ? QStringLiteral("|serial") : QStringLiteral("|ethernet");
        Fleet_Target f{t, {}, {}};
        auto found = built.find(t.Project_Dir + channel);
        if (found == built.end() && t.Overrides.isEmpty())
            found = built.emplace(t.Project_Dir + channel, Project_Image(t)).first;
        // A device with its own values gets its own image, built in memory.
        const Result<Device_Image> image =
            t.Overrides.isEmpty() ? found->second : Image_With_Own_Values(t, f.Target.Overrides);
        if (!image)
            problems << Problem_Of(t, image.Error_Message());
        Result<QByteArray> firmware = QByteArray();
        if (input.Choice.Firmware) {
            // Absolute, so that a message names the file wherever the run started.
            const QString file =
                QFileInfo(Firmware_File_For(t.Kind, input.Firmware_Override, input.Master_Dir))
                    .absoluteFilePath();
            auto read = firmwares.find(file + channel);
            if (read == firmwares.end())
                read = firmwares.emplace(file + channel, Firmware_Bytes(file, t.Kind)).first;
            firmware = read->second;
            f.Firmware_File = file;
            if (!firmware)
                problems << Problem_Of(t, firmware.Error_Message());
        }
        if (image && firmware)
            f.Content = Content_Of(t.Kind, image.Value(), firmware.Value());
        prepared.push_back(f);
    }
    if (!problems.isEmpty())
        return Fail(problems.join(QLatin1Char('\n')));
    return prepared;
}
