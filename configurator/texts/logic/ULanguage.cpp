#include "ULanguage.h"

#include "Default_Texts.h"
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
    return Language_Dir + QStringLiteral("/") + language + QStringLiteral(".lng");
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
