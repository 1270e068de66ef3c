#include "Update_Target.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool Looks_Like_Address(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}(:\\d+)?$"));
    return shape.match(text).hasMatch();
}

// Two names of one port (a by-id link and the kernel name) are the same
// device: compare where the links lead.
QString Device_Identity(const Update_Target& t)
{
    if (t.Kind == Target_Kind::Ethernet)
        return QStringLiteral("ip:%1:%2").arg(t.Address).arg(t.Boot_Port);
    const QString canonical = QFileInfo(t.Port_Path).canonicalFilePath();
    return QStringLiteral("port:") + (canonical.isEmpty() ? t.Port_Path : canonical);
}

// Four decimal numbers 0..255 joined by dots.
bool Is_IPv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        if (part.isEmpty() || part.size() > 3 || part.toUInt(&ok) > 255 || !ok)
            return false;
    }
    return true;
}

} // namespace

Update_Target Serial_Target(const QString& port, const QString& project_dir)
{
    Update_Target t;
    t.Kind = Target_Kind::Serial;
    t.Text = port;
    t.Port_Path = port.contains(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
    t.Project_Dir = project_dir;
    return t;
}

Result<Update_Target> Ethernet_Target(const QString& address, const QString& project_dir)
{
    Update_Target t;
    t.Kind = Target_Kind::Ethernet;
    t.Text = address;
    t.Project_Dir = project_dir;
    const int colon = address.indexOf(QLatin1Char(':'));
    t.Address = colon < 0 ? address : address.left(colon);
    if (!Is_IPv4(t.Address))
        return Fail(QStringLiteral("%1: not an IPv4 address").arg(address));
    if (colon >= 0) {
        bool ok = false;
        const uint port = address.mid(colon + 1).toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return Fail(QStringLiteral("%1: not a UDP port number after ':'").arg(address));
        t.Boot_Port = uint16_t(port);
    }
    return t;
}

Result<Update_Target> Target_From_Text(const QString& text, const QString& project_dir)
{
    if (Looks_Like_Address(text))
        return Ethernet_Target(text, project_dir);
    return Serial_Target(text, project_dir);
}

QString Find_Duplicate_Target(const std::vector<Update_Target>& targets)
{
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j)
            if (Device_Identity(targets[i]) == Device_Identity(targets[j]))
                return targets[i].Text == targets[j].Text
                           ? QStringLiteral("%1: listed twice").arg(targets[i].Text)
                           : QStringLiteral("%1 and %2: the same device listed twice")
                                 .arg(targets[i].Text, targets[j].Text);
    return {};
}
