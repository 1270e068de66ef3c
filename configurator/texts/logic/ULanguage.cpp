#include "ULanguage.h"

#include "Data_Folder.h"
#include "Default_Texts.h"
#include "Language_Folders.h"
#include "UComon.h"

#include <QFileInfo>

QStringList Texts;
int Texts_Count = Default_Texts_Size;

void Load_Default_Texts()
{
    Texts = Default_Texts();
    Texts_Count = Default_Texts_Size;
}

void Load_Language_File(const QString& path)
{
    Read_Language_File(path, Texts);
}

QString Language_File_Path(const QString& language)
{
    // The user's copy, else the file shipped beside the programs; a
    // language found in neither keeps the user's folder in its name.
    const QString found = Find_Language_File({Language_Dir, Exe_Dir + u'/' + Language_Folder_Name}, language);
    return found.isEmpty() ? Language_Dir + QStringLiteral("/") + language + QStringLiteral(".lng") : found;
}

namespace {

// A language is a file in the language folder: an empty name or one with
// a path separator names none.
bool Language_File_Exists(const QString& language)
{
    return !language.isEmpty() && !language.contains(u'/')
           && QFileInfo(Language_File_Path(language)).isFile();
}

} // namespace

void Load_Language()
{
    Load_Default_Texts();
    if (Language_File_Exists(Language)) {
        Load_Language_File(Language_File_Path(Language));
        return;
    }
    Language = Default_Language;
    if (Language_File_Exists(Language))
        Load_Language_File(Language_File_Path(Language));
}
