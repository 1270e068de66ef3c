#include "Get_COM_Ports.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

const QStringList Serial_Port_Prefixes = {
    QStringLiteral("rfcomm"), QStringLiteral("ttyACM"), QStringLiteral("ttyAMA"),
    QStringLiteral("ttyS"),   QStringLiteral("ttyUSB"), QStringLiteral("ttyXRUSB"),
};

namespace {

struct Port_Name
{
    int Prefix_Index;
    qulonglong Number;
    QString Name;
};

bool Is_Decimal(QStringView text)
{
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The port family and number of a device name, or false when the name is
// not a serial port ("ttyS", "ttyUSB0.1" and "tty1" are not).
bool Parse_Port_Name(const QString& name, Port_Name& port)
{
    for (int i = 0; i < Serial_Port_Prefixes.size(); ++i) {
        const QString& prefix = Serial_Port_Prefixes.at(i);
        if (!name.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(name).mid(prefix.size());
        if (!Is_Decimal(digits) || digits.size() > 9)
            continue;
        port = {i, digits.toULongLong(), name};
        return true;
    }
    return false;
}

bool Counts_As_Present(int open_error)
{
    return open_error == 0 || open_error == EACCES || open_error == EBUSY;
}

} // namespace

int Probe_Serial_Device(const QString& Path)
{
    const QByteArray native = QFile::encodeName(Path);
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

QStringList Get_COM_Ports(const QString& Dev_Root, const Port_Probe& Probe)
{
    // Listing the folder once and probing only the matching names keeps the
    // scan to a handful of opens instead of trying every possible number.
    const QStringList entries =
        QDir(Dev_Root).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    std::vector<Port_Name> ports;
    for (const QString& name : entries) {
        Port_Name port;
        if (Parse_Port_Name(name, port) && Counts_As_Present(Probe(Dev_Root + u'/' + name)))
            ports.push_back(port);
    }
    std::sort(ports.begin(), ports.end(), [](const Port_Name& a, const Port_Name& b) {
        if (a.Prefix_Index != b.Prefix_Index)
            return a.Prefix_Index < b.Prefix_Index;
        return a.Number != b.Number ? a.Number < b.Number : a.Name < b.Name;
    });
    QStringList names;
    for (const Port_Name& port : ports)
        names.append(port.Name);
    return names;
}

QStringList Get_COM_Ports()
{
    return Get_COM_Ports(QStringLiteral("/dev"));
}
