/*
 * Turns the names of devices into checked Update_Target values and finds a device listed twice.
 * Target_From_Text picks Ethernet_Target or Serial_Target by the shape of the name. Both call
 * Name_Problem first, so their later messages can show the name as given without a control
 * character in it. Find_Duplicate_Target works on the finished targets, since Device_Identity
 * needs the normalised address or the full port path they fill in.
 */
#include "Update_Target.h"
#include "Safe_Text.h"
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

constexpr int Shown_Name_Chars = 60;

// A name that starts with four dotted numbers was meant as an address,
// whatever follows them.
bool Looks_Like_Address(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*[0-9]+(\\.[0-9]+){3}(?![0-9.])"));
    return shape.match(text).hasMatch();
}

// Two names of one port (a by-id link and the kernel name) are the same
// device: compare where the links lead.
QString Device_Identity(const Update_Target& t)
{
    // The UDP port is part of the identity, so one address with two different ports counts as two
    // devices.
    if (t.Kind == Target_Kind::Ethernet)
        return QStringLiteral("ip:%1:%2").arg(t.Address).arg(t.Boot_Port);
    // Empty when the path does not exist; the path as written then stands in, so missing ports are
    // still compared by spelling.
    const QString canonical = QFileInfo(t.Port_Path).canonicalFilePath();
    return QStringLiteral("port:") + (canonical.isEmpty() ? t.Port_Path : canonical);
}

bool Is_Control(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

QString Where(const Update_Target& t)
{
    return t.Origin.isEmpty() ? QString() : t.Origin + QStringLiteral(": ");
}

} // namespace

QString Name_Problem(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("an empty name");
    if (text.toUtf8().size() > Longest_Name_Bytes)
        return QStringLiteral("a name longer than %1 bytes").arg(Longest_Name_Bytes);
    // The text is already decoded, so this character is the trace that invalid bytes leave; a name
    // that really holds U+FFFD is refused as well.
    if (text.contains(QChar::ReplacementCharacter))
        return QStringLiteral("not valid UTF-8");
    // Tested before the loop below, which would also catch a NUL but with the general message.
    if (text.contains(QChar(0)))
        return QStringLiteral("a name holding a NUL byte");
    for (const QChar c : text)
        if (Is_Control(c))
            return QStringLiteral("a name holding a control character");
    return {};
}

QString Shown_Name(const QString& text)
{
    return Safe_Text(text, Safe_Text_For::Terminal, Shown_Name_Chars);
}

Result<Update_Target> Serial_Target(const QString& port, const QString& project_dir)
{
    if (const QString problem = Name_Problem(port); !problem.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(Shown_Name(port), problem));
    if (port.trimmed() != port)
        return Fail(QStringLiteral("'%1': a name that begins or ends with a space").arg(port));
    if (Looks_Like_Address(port))
        return Fail(QStringLiteral("%1: an IPv4 address, not a serial port: give it with --ip").arg(port));
    Update_Target t;
    t.Kind = Target_Kind::Serial;
    t.Text = port;
    // Any slash keeps the name as it is, so a relative path such as "links/a" is not moved under
    // /dev.
    t.Port_Path = port.contains(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
    t.Project_Dir = project_dir;
    return t;
}

// Four decimal numbers 0..255 of up to three digits joined by dots, then
// an optional ":PORT" of 1..65535; leading zeros are read as decimal and
// dropped, so one address has one spelling.
Result<Update_Target> Ethernet_Target(const QString& address, const QString& project_dir)
{
    // '$' would also match before a final newline, but Name_Problem has refused such a name by the
    // time this is used.
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})(?::([0-9]{1,5}))?$"));
    if (const QString problem = Name_Problem(address); !problem.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(Shown_Name(address), problem));
    if (address.trimmed() != address)
        return Fail(QStringLiteral("'%1': a name that begins or ends with a space").arg(address));
    const QRegularExpressionMatch match = shape.match(address);
    const QString host = address.section(QLatin1Char(':'), 0, 0);
    if (!match.hasMatch() && !shape.match(host).hasMatch())
        return Fail(QStringLiteral("%1: not an IPv4 address").arg(address));
    if (!match.hasMatch())
        return Fail(QStringLiteral("%1: not a UDP port number 1..65535 after ':'").arg(address));
    QStringList numbers;
    for (int i = 1; i <= 4; ++i) {
        const uint number = match.captured(i).toUInt();
        if (number > 255)
            return Fail(QStringLiteral("%1: not an IPv4 address").arg(address));
        numbers << QString::number(number);
    }
    Update_Target t;
    t.Kind = Target_Kind::Ethernet;
    t.Text = address;
    t.Project_Dir = project_dir;
    t.Address = numbers.join(QLatin1Char('.'));
    // Without ":PORT" the default of Update_Target stays, so an address alone and the same address
    // with that port written out are one device.
    if (match.hasCaptured(5)) {
        const uint port = match.captured(5).toUInt();
        if (port == 0 || port > 65535)
            return Fail(QStringLiteral("%1: not a UDP port number 1..65535 after ':'").arg(address));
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
    // Holds the index of the first target with each identity, so the message can name both places;
    // the search ends at the first repeat.
    QHash<QString, size_t> first_of; // by identity
    first_of.reserve(qsizetype(targets.size()));
    for (size_t i = 0; i < targets.size(); ++i) {
        const Update_Target& again = targets[i];
        const QString identity = Device_Identity(again);
        const auto seen = first_of.constFind(identity);
        if (seen == first_of.constEnd()) {
            first_of.insert(identity, i);
            continue;
        }
        const Update_Target& first = targets[*seen];
        const QString also =
            first.Origin.isEmpty() ? QString() : QStringLiteral(" (first at %1)").arg(first.Origin);
        return first.Text == again.Text
                   ? QStringLiteral("%1%2: listed twice%3").arg(Where(again), again.Text, also)
                   : QStringLiteral("%1%2 and %3: the same device listed twice%4")
                         .arg(Where(again), again.Text, first.Text, also);
    }
    return {};
}
