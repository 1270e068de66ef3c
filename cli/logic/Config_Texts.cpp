#include "Config_Texts.h"
#include "Data_Folder.h"
#include "Default_Texts.h"
#include "Language_File.h"
#include <QFileInfo>

Result<QStringList> Load_Config_Texts(const QString& data_dir, const QString& language)
{
    QStringList texts = Default_Texts();
    if (language.isEmpty())
        return texts;
    if (language.contains(QLatin1Char('/')) || language.startsWith(QLatin1Char('.')))
        return Fail(QStringLiteral("'%1' is not the name of a language").arg(language));
    const QString folder = data_dir + QLatin1Char('/') + Language_Folder_Name;
    const QString path = folder + QLatin1Char('/') + language + QStringLiteral(".lng");
    if (!QFileInfo(path).isFile())
        return Fail(QStringLiteral("no language file %1.lng in %2").arg(language, folder));
    if (!Read_Language_File(path, texts))
        return Fail(QStringLiteral("%1: cannot be read as a language file").arg(path));
    return texts;
}
