#include "Start_Up.h"

#include "Configuration_Folders.h"
#include "UComon.h"
#include "ULanguage.h"
#include "USettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One level only; a folder that cannot be made shows up later, where a
// file in it is written.
void Make_Folder(const QString& path)
{
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path);
}

QString Without_Trailing_Separator(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

void Start_Up_Application_State(const QString& exe_dir)
{
    Exe_Dir = Without_Trailing_Separator(exe_dir);
    Master_Dir = Exe_Dir + QStringLiteral("/MASTER");
    Make_Folder(Master_Dir);
    Projects_Dir = Exe_Dir + QStringLiteral("/PROJECTS");
    Make_Folder(Projects_Dir);
    Language_Dir = Exe_Dir + QStringLiteral("/LANGUAGE");
    Make_Folder(Language_Dir);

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
