#include "Configuration_Folders.h"

#include "Human_Order.h"
#include "Image_Layout.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Plain mkdir of exactly this path: no cleaning, no missing levels.
bool Make_One_Folder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
}

char16_t Ascii_Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

bool Same_Ignoring_Ascii_Case(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (Ascii_Lower(a.at(i).unicode()) != Ascii_Lower(b.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

namespace {

bool Holds_Control_Character(const QString& Name)
{
    for (const QChar c : Name)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}

} // namespace

bool Is_Safe_Configuration_Name(const QString& Name)
{
    return !Name.contains(u'/') && !Name.startsWith(u'.') && !Holds_Control_Character(Name);
}

QString Configuration_Name_Problem(const QString& Name)
{
    if (Name.isEmpty())
        return QStringLiteral("the name is empty");
    if (Name.contains(u'/'))
        return QStringLiteral("a name holding '/' would lie outside the projects folder");
    if (Name.startsWith(u'.'))
        return QStringLiteral("a name beginning with '.' is a hidden folder, never listed");
    if (Holds_Control_Character(Name))
        return QStringLiteral("the name holds a control character (a line feed, a tab, an escape)");
    if (Name.trimmed() != Name)
        return QStringLiteral("the name begins or ends with a blank");
    if (QFile::encodeName(Name).size() > 255)
        return QStringLiteral("the name is longer than the 255 bytes a folder name may have");
    return {};
}

int Create_Configuration_Folder(const QString& Projects_Dir, const QString& Name)
{
    if (Name.isEmpty())
        return Text_Name_Empty;
    // Checked before anything touches the disk: "../x" or "a/b" would
    // create or reach a folder outside the projects folder.
    if (!Is_Safe_Configuration_Name(Name))
        return Text_Name_Not_Valid;
    const QString folder = Projects_Dir + u'/' + Name;
    if (QFileInfo(folder).isDir())
        return Text_Name_Exists;
    // Fails for a name the file system refuses (too long, not encodable),
    // a file of that name, or a missing projects folder.
    if (!Make_One_Folder(folder))
        return Text_Name_Not_Valid;
    Make_One_Folder(Image_Folder(folder));
    return Configuration_Created;
}

QStringList Load_Existing_Configurations(const QString& Projects_Dir)
{
    QStringList names;
    if (Projects_Dir.isEmpty())
        return names;
    QDirIterator it(Projects_Dir, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!name.startsWith(u'.'))
            names.append(name);
    }
    // The file system's own order is effectively random on Linux.
    Sort_In_Human_Order(names);
    return names;
}

int Search_Open_Conf(const QStringList& SL, const QString& Snc)
{
    for (int i = 0; i < SL.size(); ++i) {
        if (Same_Ignoring_Ascii_Case(SL.at(i), Snc))
            return i;
    }
    return -1;
}

QString Open_Configuration_Name(const QString& Projects_Dir, const QString& Project_Dir)
{
    const QString prefix = Projects_Dir + u'/';
    if (Project_Dir.isEmpty() || !Project_Dir.startsWith(prefix))
        return {};
    return Project_Dir.mid(prefix.size());
}

int Preselected_Configuration(const QStringList& SL, const QString& Open_Name)
{
    if (SL.isEmpty())
        return -1;
    // Folder names are case-sensitive here, so "Pump" and "pump" can both
    // exist; the exact spelling is the one that is open.
    const int exact = static_cast<int>(SL.indexOf(Open_Name));
    if (exact >= 0 && !Open_Name.isEmpty())
        return exact;
    const int found = Search_Open_Conf(SL, Open_Name);
    return found >= 0 ? found : 0;
}
