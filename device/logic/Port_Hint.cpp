#include "Port_Hint.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const QString Usual_Group = QStringLiteral("dialout");

QString Group_Name(gid_t gid)
{
    const struct group* g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

// Listed in the system's group list, whether or not this session has it yet.
bool User_Listed_In(gid_t gid)
{
    const struct passwd* pw = ::getpwuid(::geteuid());
    if (!pw)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(size_t(count));
    for (gid_t g : groups)
        if (g == gid)
            return true;
    return false;
}

QString Add_To_Group(const QString& group)
{
    return QStringLiteral("add your user to the group '%1' (sudo usermod -aG %1 $USER) and log in again")
        .arg(group);
}

QString Udev_Rule_Advice(const QString& path)
{
    return QStringLiteral(
               "add a udev rule such as SUBSYSTEM==\"tty\", %2, GROUP=\"%1\", MODE=\"0660\" "
               "in /etc/udev/rules.d/70-serial-ports.rules, reload the rules (sudo udevadm control "
               "--reload && sudo udevadm trigger), then %3")
        .arg(Usual_Group, Udev_Kernel_Match(path), Add_To_Group(Usual_Group));
}

} // namespace

QString Port_Device_Path(const QString& port)
{
    return port.contains(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
}

QString Udev_Kernel_Match(const QString& device_path)
{
    QString name = QFileInfo(device_path).fileName();
    name.remove(QRegularExpression(QStringLiteral("[0-9]+$")));
    return QStringLiteral("KERNEL==\"%1[0-9]*\"").arg(name);
}

Device_Access Examine_Device_Access(const QString& port)
{
    Device_Access access;
    const QString path = Port_Device_Path(port);
    const QString target = QFileInfo(path).canonicalFilePath();
    access.Path = target.isEmpty() ? path : target;
    struct stat st
    {};
    if (::stat(QFile::encodeName(access.Path).constData(), &st) != 0)
        return access;
    access.Group = Group_Name(st.st_gid);
    access.Group_Grants = st.st_gid != 0 && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    access.User_Listed = User_Listed_In(st.st_gid);
    return access;
}

QString Port_Permission_Advice(const Device_Access& access)
{
    if (access.Group.isEmpty())
        return Add_To_Group(Usual_Group);
    if (!access.Group_Grants)
        return QStringLiteral("no group grants access to it (it belongs to the group '%1'): ")
                   .arg(access.Group)
               + Udev_Rule_Advice(access.Path);
    if (access.User_Listed)
        return QStringLiteral("your user is in the group '%1' but this session started before: "
                              "log out and in again")
            .arg(access.Group);
    return Add_To_Group(access.Group);
}

QString Port_Permission_Hint(const Device_Access& access)
{
    return QStringLiteral("hint: permission denied on %1; ").arg(access.Path)
           + Port_Permission_Advice(access);
}

QString Port_Permission_Hint(const QString& port)
{
    return Port_Permission_Hint(Examine_Device_Access(port));
}
