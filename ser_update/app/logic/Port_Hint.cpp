#include "Port_Hint.h"

#include <QFile>
#include <grp.h>
#include <sys/stat.h>

QString Port_Group(const QString& port)
{
    struct stat st {};
    if (::stat(QFile::encodeName(port).constData(), &st) != 0)
        return {};
    const struct group* g = ::getgrgid(st.st_gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
}

QString Port_Permission_Hint(const QString& port)
{
    QString group = Port_Group(port);
    if (group.isEmpty())
        group = QStringLiteral("dialout");
    return QStringLiteral("hint: permission denied on %1; add your user to the group '%2' "
                          "(sudo usermod -aG %2 $USER) and log in again")
        .arg(port, group);
}
