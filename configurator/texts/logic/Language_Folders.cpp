/*
 * Builds the ordered list of folders that may hold language files and returns the first match in
 * it, so the order alone decides which copy wins.
 */
#include "Language_Folders.h"
#include "Data_Folder.h"
#include <QFileInfo>

QStringList Language_Folders(const QString& data_dir, const QString& program_dir)
{
    QStringList folders{data_dir + QLatin1Char('/') + Language_Folder_Name};
    const QString shipped = program_dir + QLatin1Char('/') + Language_Folder_Name;
    // An empty program_dir would point at the root folder.
    if (!program_dir.isEmpty() && shipped != folders.first())
        folders << shipped;
    return folders;
}

QString Find_Language_File(const QStringList& folders, const QString& language)
{
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + language + QStringLiteral(".lng");
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}
