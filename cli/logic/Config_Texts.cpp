#include "Config_Texts.h"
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
    const QString file_name = QStringLiteral("/LANGUAGE/") + language + QStringLiteral(".lng");
    const QString path = data_dir + file_name;
    if (!QFileInfo(path).isFile())
        return Fail(QStringLiteral("no language file %1.lng in %2/LANGUAGE").arg(language, data_dir));
    if (!Read_Language_File(path, texts))
        return Fail(QStringLiteral("%1: cannot be read as a language file").arg(path));
    return texts;
}
