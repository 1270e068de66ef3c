#include "Config_Texts.h"
#include "Data_Folder.h"
#include "Default_Texts.h"
#include "Language_File.h"
#include <QFileInfo>

QString Config_Data_Dir(const QString& exe_dir)
{
    return Choose_Data_Folder(exe_dir).Path;
}

Result<QStringList> Load_Config_Texts(const QString& exe_dir, const QString& language)
{
    QStringList texts = Default_Texts();
    if (language.isEmpty())
        return texts;
    if (language.contains(QLatin1Char('/')) || language.startsWith(QLatin1Char('.')))
        return Fail(QStringLiteral("'%1' is not the name of a language").arg(language));
    const QString file_name = QStringLiteral("/LANGUAGE/") + language + QStringLiteral(".lng");
    for (const QString& folder : {Config_Data_Dir(exe_dir), exe_dir}) {
        const QString path = folder + file_name;
        if (!QFileInfo(path).isFile())
            continue;
        if (!Read_Language_File(path, texts))
            return Fail(QStringLiteral("%1: cannot be read as a language file").arg(path));
        return texts;
    }
    return Fail(
        QStringLiteral("no language file %1.lng in %2/LANGUAGE").arg(language, Config_Data_Dir(exe_dir)));
}
