#include "Configuration_Folder.h"
#include "Project_Files.h"
#include <QDir>
#include <QFileInfo>

namespace {

QString Position(int p)
{
    return QString::number(p);
}

} // namespace

QStringList Parameter_Lines(const Par_Gen_Values& v)
{
    const auto line = [](const char* name, const QString& value) {
        return QStringLiteral("%1 = %2").arg(QLatin1String(name), value);
    };
    QStringList lines{line("Device_Type_Type", Position(v.Device_Type_Type)),
                      line("Port_1_Baud", Position(v.Port_1_Baud)),
                      line("Port_1_Par", Position(v.Port_1_Par)),
                      line("Port_1_StopBits", Position(v.Port_1_StopBits)),
                      line("Port_1_Devices", v.Port_1_Devices.join(QStringLiteral(", "))),
                      line("Port_0_Baud", Position(v.Port_0_Baud)),
                      line("Port_0_Par", Position(v.Port_0_Par)),
                      line("Port_0_StopBits", Position(v.Port_0_StopBits)),
                      line("Port_0_Devices", v.Port_0_Devices.join(QStringLiteral(", "))),
                      line("Port_Master_Serial", Position(v.Port_Master_Serial)),
                      line("Port_Master_Baud", Position(v.Port_Master_Baud)),
                      line("Port_Master_Par", Position(v.Port_Master_Par)),
                      line("Port_Master_StopBits", Position(v.Port_Master_StopBits)),
                      line("Port_Master_TO", v.Port_Master_TO)};
    for (int i = 0; i < 4; ++i)
        lines << QStringLiteral("Ethernet_IP%1 = %2").arg(i + 1).arg(v.Ethernet_IP[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        lines << QStringLiteral("Ethernet_SM%1 = %2").arg(i + 1).arg(v.Ethernet_SM[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        lines << QStringLiteral("Ethernet_GAT%1 = %2").arg(i + 1).arg(v.Ethernet_GAT[size_t(i)]);
    lines << line("Ethernet_EN_GAT", v.Ethernet_EN_GAT ? QStringLiteral("1") : QStringLiteral("0"));
    return lines;
}

Result<> Write_Configuration_Folder(const QString& dir, const Decoded_Configuration& decoded)
{
    const QString pargen = dir + QStringLiteral("/ParGen.xml");
    if (QFileInfo::exists(pargen))
        return Fail(
            QStringLiteral("%1 already holds a configuration (ParGen.xml); choose a new folder").arg(dir));
    if (!QDir().mkpath(dir))
        return Fail(QStringLiteral("%1: cannot create the folder").arg(dir));
    if (!decoded.Without_Par_Gen) {
        if (const Result<> saved = Save_Par_Gen(pargen, decoded.Values); !saved)
            return saved;
    }
    const Result<Device_Image> image = Build_Project_Image(dir);
    if (!image)
        return Fail(image.Error_Message());
    return Write_Project_Image(dir, image.Value());
}

QStringList Decode_Notes(const Decoded_Configuration& decoded)
{
    QStringList notes;
    if (decoded.Without_Par_Gen)
        notes << QStringLiteral(
            "the image is that of a configuration without ParGen.xml: every parameter has the "
            "value of a new configuration");
    if (!decoded.Not_Held.isEmpty())
        notes << QStringLiteral("not in the image, so taken as in a new configuration: ")
                     + decoded.Not_Held.join(QStringLiteral(", "));
    for (const QString& warning : decoded.Warnings)
        notes << QStringLiteral("warning: ") + warning;
    return notes;
}
