/*
 * Turns a refused open of a serial port into text the user can act on. Examine_Device_Access
 * collects the facts from stat and the user and group databases, Port_Permission_Advice chooses
 * sentences and commands from those facts alone, and Port_Permission_Hint puts the printed prefix
 * in front. The advice is plain text joined by newlines, in which the two blanks of Command_Indent
 * are what marks a command. Advice_Html and Advice_Commands split the text again by that mark, so
 * writer and readers must keep to the same indent.
 */
#include "Port_Hint.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const QString Usual_Group = QStringLiteral("dialout");
const QString Rules_File = QStringLiteral("/etc/udev/rules.d/70-serial-ports.rules");
const QString Command_Indent = QStringLiteral("  ");

// Asks the user database, not the running process's own credentials, so a membership added after
// login is already seen here. The list is empty when the effective user has no entry there.
std::vector<gid_t> User_Groups()
{
    const struct passwd* pw = ::getpwuid(::geteuid());
    if (!pw)
        return {};
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // With more than 64 groups the call returns -1 and sets count to the number needed: for 70
    // groups the vector grows to 70 and the second call fills it.
    if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0)
            return {};
    }
    // Cuts the vector to the groups really stored, so that the unused zeros are not taken for
    // group 0.
    groups.resize(size_t(count));
    return groups;
}

// Listed in the system's group list, whether or not this session has it yet.
bool User_Listed_In(gid_t gid)
{
    for (gid_t g : User_Groups())
        if (g == gid)
            return true;
    return false;
}

QString Owner_Name(uid_t uid)
{
    const struct passwd* pw = ::getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

QString Command(const QString& command)
{
    return Command_Indent + command;
}

// %1 is filled in here, while $USER stays in the text for the user's shell to expand.
void Add_To_Group(QStringList& lines, const Port_Hint_Texts& texts, const QString& group)
{
    lines << texts.Not_In_Group.arg(group) << Command(QStringLiteral("sudo usermod -aG %1 $USER").arg(group));
}

// The device's mode keeps the group out: a rule gives the group read and
// write access from the next plugging in, chgrp and chmod until then.
void Give_Group_Access(QStringList& lines, const Port_Hint_Texts& texts, const QString& group,
                       const QString& path)
{
    // For group dialout and /dev/ttyUSB0 the rule reads SUBSYSTEM=="tty", KERNEL=="ttyUSB[0-9]*",
    // GROUP="dialout", MODE="0660". The rules file's path is indented like a command, so it too
    // stays whole in a window and is returned by Advice_Commands.
    lines << texts.Udev_Rule.arg(group)
          << Command(QStringLiteral("SUBSYSTEM==\"tty\", %1, GROUP=\"%2\", MODE=\"0660\"")
                         .arg(Udev_Kernel_Match(path), group))
          << Command(Rules_File)
          << Command(QStringLiteral("sudo udevadm control --reload && sudo udevadm trigger"))
          << texts.Until_Replugged
          << Command(QStringLiteral("sudo chgrp %1 %2 && sudo chmod 660 %2").arg(group, path));
}

} // namespace

QString Port_Device_Path(const QString& port)
{
    return port.contains(QLatin1Char('/')) ? port : QStringLiteral("/dev/") + port;
}

QString Udev_Kernel_Match(const QString& device_path)
{
    QString name = QFileInfo(device_path).fileName();
    static const QRegularExpression trailing_number(QStringLiteral("[0-9]+$"));
    // Digits inside the name stay: /dev/usb2tty13 becomes usb2tty.
    name.remove(trailing_number);
    return QStringLiteral("KERNEL==\"%1[0-9]*\"").arg(name);
}

QString Mode_Text(unsigned mode)
{
    QString text;
    text += S_ISCHR(mode) ? 'c' : S_ISBLK(mode) ? 'b' : S_ISDIR(mode) ? 'd' : S_ISLNK(mode) ? 'l' : '-';
    const char letters[] = "rwx";
    // Goes from bit 8 (owner read) down to bit 0 (others execute); (8 - i) % 3 picks r, w or x.
    // Mode 0660 has bits 8, 7, 5 and 4 set, which gives rw-rw----.
    for (int i = 8; i >= 0; --i)
        text += (mode & (1u << i)) ? QLatin1Char(letters[(8 - i) % 3]) : QLatin1Char('-');
    return text;
}

Device_Access Examine_Device_Access(const QString& port)
{
    Device_Access access;
    const QString path = Port_Device_Path(port);
    // The canonical path is empty when nothing exists there; the path as given then stays, so that
    // the messages can still name it.
    const QString target = QFileInfo(path).canonicalFilePath();
    access.Path = target.isEmpty() ? path : target;
    struct stat st
    {};
    // Leaves Group empty, by which Port_Permission_Advice knows that the device could not be
    // examined.
    if (::stat(QFile::encodeName(access.Path).constData(), &st) != 0)
        return access;
    const struct group* g = ::getgrgid(st.st_gid);
    access.Group_Known = g != nullptr;
    // The name is copied at once, because getgrnam below may reuse the storage g points to.
    access.Group = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
    // Read and write are both needed: 0640 does not count. Group 0 never counts as granting, so
    // that the advice does not send the user into root's group.
    access.Group_Grants = st.st_gid != 0 && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    access.User_Listed = User_Listed_In(st.st_gid);
    access.Owner = Owner_Name(st.st_uid);
    access.Mode = Mode_Text(st.st_mode);
    const struct group* usual = ::getgrnam(Usual_Group.toLocal8Bit().constData());
    access.User_In_Usual_Group = usual && User_Listed_In(usual->gr_gid);
    return access;
}

// Four cases, tried in order: device not examined, so the usual group is advised; group nameless
// or without access, so a udev rule is needed; access granted and the user listed, so just the
// session is too old; otherwise the user has to join the group. Group must be tested first, since
// the defaults of an unexamined Device_Access would pass for a granting group.
QString Port_Permission_Advice(const Device_Access& access, const Port_Hint_Texts& texts)
{
    QStringList lines;
    if (access.Group.isEmpty()) {
        Add_To_Group(lines, texts, Usual_Group);
    } else if (!access.Group_Known || !access.Group_Grants) {
        const QString device =
            QStringList{access.Mode, access.Owner, access.Group, access.Path}.join(' ').simplified();
        lines << (access.Group_Known ? texts.Group_No_Access : texts.Group_Unknown).arg(device);
        // The device's own group is given access unless joining it would
        // mean joining root, or it has no name to join.
        const bool own_group = access.Group_Known && access.Group != QLatin1String("root");
        const QString group = own_group ? access.Group : Usual_Group;
        Give_Group_Access(lines, texts, group, access.Path);
        // Membership is asked of the group the rule will name, which need not be the one that owns
        // the device now. For a root-owned port with mode 0600 that is dialout.
        const bool member = own_group ? access.User_Listed : access.User_In_Usual_Group;
        if (!member)
            Add_To_Group(lines, texts, group);
    } else if (access.User_Listed) {
        lines << texts.Session_Older.arg(access.Group);
    } else {
        Add_To_Group(lines, texts, access.Group);
    }
    return lines.join(QLatin1Char('\n'));
}

QString Port_Permission_Hint(const Device_Access& access)
{
    return QStringLiteral("hint: permission denied on %1. ").arg(access.Path)
           + Port_Permission_Advice(access);
}

QString Port_Permission_Hint(const QString& port)
{
    return Port_Permission_Hint(Examine_Device_Access(port));
}

QString Advice_Html(const QString& advice)
{
    QString html;
    for (const QString& line : advice.split(QLatin1Char('\n'))) {
        // The blanks are cut off and a margin takes their place. Escaping is needed because the
        // commands hold quotes and &&.
        if (line.startsWith(Command_Indent))
            html += QStringLiteral("<p style=\"white-space:pre; margin:0 0 0 12px\">%1</p>")
                        .arg(line.mid(Command_Indent.size()).toHtmlEscaped());
        else
            html += QStringLiteral("<p style=\"margin:0\">%1</p>").arg(line.toHtmlEscaped());
    }
    return html;
}

QStringList Advice_Commands(const QString& advice)
{
    QStringList commands;
    // A sentence in Port_Hint_Texts that began with two blanks would be taken for a command here.
    for (const QString& line : advice.split(QLatin1Char('\n')))
        if (line.startsWith(Command_Indent))
            commands << line.mid(Command_Indent.size());
    return commands;
}
