/*
 * Finds a configuration's folder by trying candidates in order and taking the first that is a
 * directory. The candidates stay in Looked, from which Project_Not_Found words its message.
 */
#include "Project_Lookup.h"
#include "Data_Folder.h"
#include <QDir>
#include <QFileInfo>

namespace {

// A name that says where it lies: absolute, or with a folder in it, or "."
// and "..". Anything else is a configuration's name.
bool Is_Path(const QString& name)
{
    return QDir::isAbsolutePath(name) || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
           || name == QLatin1String("..");
}

} // namespace

Project_Place Find_Project(const QString& name, const QString& base_dir, const QString& data_dir)
{
    Project_Place place;
    place.Looked << QDir::cleanPath(QDir(base_dir).absoluteFilePath(name));
    // With base /work and data folder /data, the name pump is tried as /work/pump, then as pump in
    // the projects folder under /data. An absolute name has one candidate.
    if (!QDir::isAbsolutePath(name) && !data_dir.isEmpty())
        place.Looked << QDir::cleanPath(data_dir + QLatin1Char('/') + Projects_Folder_Name + QLatin1Char('/')
                                        + name);
    for (const QString& folder : place.Looked) {
        if (QFileInfo(folder).isDir()) {
            place.Path = folder;
            place.Found = true;
            return place;
        }
    }
    // Looked holds at least one entry, so first and last are valid; with a single entry they are
    // the same.
    place.Path = Is_Path(name) ? place.Looked.first() : place.Looked.last();
    return place;
}

QString Project_Not_Found(const QString& name, const Project_Place& place)
{
    if (place.Looked.size() == 1)
        return QStringLiteral("project folder %1 does not exist").arg(place.Looked.first());
    return QStringLiteral("project folder %1 does not exist (looked in %2)")
        .arg(name, place.Looked.join(QStringLiteral(" and in ")));
}
