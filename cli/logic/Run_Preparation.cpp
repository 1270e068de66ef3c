#include "Run_Preparation.h"
#include "Get_Devide_Type.h"
#include "Project_Files.h"
#include <QFileInfo>
#include <QHash>

namespace {

QString Firmware_Problem(const QString& path, qint64 max)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("firmware file %1 is missing").arg(path);
    if (!info.isFile())
        return QStringLiteral("firmware file %1 is not a regular file").arg(path);
    if (info.size() == 0)
        return QStringLiteral("firmware file %1 is empty").arg(path);
    if (info.size() > max)
        return QStringLiteral("firmware file %1 has %2 bytes, more than its section holds (%3)")
            .arg(path)
            .arg(info.size())
            .arg(max);
    return {};
}

// Builds and writes the image of one project, as the update step does.
QString Project_Problem(const Update_Target& t)
{
    const QString pargen = t.Project_Dir + QStringLiteral("/ParGen.xml");
    if (!QFileInfo(t.Project_Dir).isDir())
        return QStringLiteral("project folder %1 does not exist").arg(t.Project_Dir);
    if (!QFileInfo(pargen).isFile())
        return QStringLiteral("project folder %1 has no ParGen.xml").arg(t.Project_Dir);
    const bool ethernet_project = Get_DevideType(pargen) == 1;
    if (ethernet_project != (t.Kind == Target_Kind::Ethernet))
        return ethernet_project
                   ? QStringLiteral(
                         "%1 is a configuration for a device with Ethernet port: give its address with --ip")
                         .arg(t.Project_Dir)
                   : QStringLiteral(
                         "%1 is a configuration for a device without Ethernet port: give its serial port "
                         "with --port")
                         .arg(t.Project_Dir);
    const Result<Device_Image> image = Build_Project_Image(t.Project_Dir);
    if (!image)
        return image.Error_Message();
    const Result<> written = Write_Project_Image(t.Project_Dir, image.Value());
    return written ? QString() : written.Error_Message();
}

} // namespace

Result<std::vector<Fleet_Target>> Prepare_Run(const Preparation_Input& input)
{
    if (input.Targets.empty())
        return Fail(QStringLiteral("no target: give --port, --ip or --targets"));
    if (const QString duplicate = Find_Duplicate_Target(input.Targets); !duplicate.isEmpty())
        return Fail(duplicate);
    QStringList problems;
    QHash<QString, QString> built; // project folder and channel -> its problem (empty: built)
    std::vector<Fleet_Target> prepared;
    for (const Update_Target& t : input.Targets) {
        const bool serial = t.Kind == Target_Kind::Serial;
        Fleet_Target f{t, input.Firmware_Override, t.Project_Dir + QStringLiteral("/bin/bank.bin")};
        if (f.Firmware_File.isEmpty())
            f.Firmware_File = input.Master_Dir + QLatin1Char('/')
                              + (serial ? Serial_Firmware_Name : Ethernet_Firmware_Name);
        const QString key =
            t.Project_Dir + (serial ? QStringLiteral("|serial") : QStringLiteral("|ethernet"));
        if (!built.contains(key))
            built.insert(key, Project_Problem(t));
        if (!built.value(key).isEmpty())
            problems << QStringLiteral("%1: %2").arg(t.Text, built.value(key));
        if (input.Choice.Firmware) {
            const QString fw =
                Firmware_Problem(f.Firmware_File, serial ? Serial_Firmware_Max : Ethernet_Firmware_Max);
            if (!fw.isEmpty())
                problems << QStringLiteral("%1: %2").arg(t.Text, fw);
        }
        prepared.push_back(f);
    }
    if (!problems.isEmpty())
        return Fail(problems.join(QLatin1Char('\n')));
    return prepared;
}
