/*
 * Builds the message table from the built-in texts and, when a language is named, reads its file
 * into that table; each failure returns a message instead of a table.
 */
#include "Config_Texts.h"
#include "Data_Folder.h"
#include "Default_Texts.h"
#include "Language_File.h"
#include "Language_Folders.h"
#include <QCoreApplication>

Result<QStringList> Load_Config_Texts(const QString& data_dir, const QString& language)
{
    QStringList texts = Default_Texts();
    if (language.isEmpty())
        return texts;
    // Refuses a name such as ../x before any folder is searched, so the argument is a plain name
    // and not a path.
    if (language.contains(QLatin1Char('/')) || language.startsWith(QLatin1Char('.')))
        return Fail(QStringLiteral("'%1' is not the name of a language").arg(language));
    const QStringList folders = Language_Folders(data_dir, QCoreApplication::applicationDirPath());
    const QString path = Find_Language_File(folders, language);
    if (path.isEmpty())
        return Fail(QStringLiteral("no language file %1.lng in %2")
                        .arg(language, folders.join(QStringLiteral(" or in "))));
    if (!Read_Language_File(path, texts))
        return Fail(QStringLiteral("%1: cannot be read as a language file").arg(path));
    return texts;
}
