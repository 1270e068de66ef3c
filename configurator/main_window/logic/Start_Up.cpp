#include "Start_Up.h"

#include "Configuration_Folders.h"
#include "Data_Folder.h"
#include "UComon.h"
#include "ULanguage.h"
#include "USettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The per-user folder tried at the last start-up, for the notice.
QString Tried_Per_User_Dir;

// One level only; a folder that cannot be made shows up later, where a
// file in it is written. True when the folder was made now.
bool Make_Folder(const QString& path)
{
    return !QFileInfo(path).isDir() && QDir().mkdir(path);
}

QString Without_Trailing_Separator(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The language files and flags shipped beside the program, copied into a
// per-user LANGUAGE at its first start; later the user's copies are theirs.
void Copy_Shipped_Language_Files(const QString& shipped, const QString& target)
{
    const QStringList files =
        QDir(shipped).entryList({QStringLiteral("*.lng"), QStringLiteral("*.bmp")}, QDir::Files);
    for (const QString& name : files)
        QFile::copy(shipped + u'/' + name, target + u'/' + name);
}

void Set_Folders(const Data_Folder& data)
{
    Data_Dir = data.Path;
    Data_Dir_Writable = data.Writable;
    Master_Dir = Data_Dir + u'/' + Master_Folder_Name;
    Projects_Dir = Data_Dir + u'/' + Projects_Folder_Name;
    Language_Dir = Data_Dir + u'/' + Language_Folder_Name;
    if (!Data_Dir_Writable)
        return; // read what is there; the user is told once
    Make_Folder(Master_Dir);
    Make_Folder(Projects_Dir);
    if (Make_Folder(Language_Dir) && Data_Dir != Exe_Dir)
        Copy_Shipped_Language_Files(Exe_Dir + u'/' + Language_Folder_Name, Language_Dir);
}

} // namespace

void Start_Up_Application_State(const QString& exe_dir)
{
    Start_Up_Application_State(exe_dir, Per_User_Data_Folder());
}

void Start_Up_Application_State(const QString& exe_dir, const QString& per_user_dir)
{
    Exe_Dir = Without_Trailing_Separator(exe_dir);
    Tried_Per_User_Dir = per_user_dir;
    Set_Folders(Choose_Data_Folder(Exe_Dir, per_user_dir));

    Project_Name.clear();
    Read_Back = true;
    Project_Dir.clear();
    Read_Settings_File(Settings_File_Path());

    Main_Title = Main_Title_Text;
    SW_Code = SW_Code_Text;
    SW_Desc = SW_Desc_Text;

    Load_Language();

    // The name comes from a file the user may edit: one that the new
    // configuration dialog would refuse ("..", "../x", "a/b") could name a
    // folder outside the projects folder, and is never opened.
    const QString remembered = Projects_Dir + QStringLiteral("/") + Project_Name;
    if (!Project_Name.isEmpty() && Is_Safe_Configuration_Name(Project_Name) && QFileInfo(remembered).isDir())
        Project_Dir = remembered;
    else
        Project_Dir.clear(); // Project_Name keeps the name, so it is saved again
    Set_Files();
}

QString Unwritable_Data_Notice()
{
    if (Data_Dir_Writable)
        return QString();
    QString text = Texts.value(1140);
    for (const QString& folder : {Exe_Dir, Tried_Per_User_Dir}) {
        const int at = text.indexOf(QStringLiteral("%s"));
        if (at >= 0)
            text.replace(at, 2, folder);
    }
    return text;
}
