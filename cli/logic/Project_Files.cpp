/*
 * Thin forwards join the folder and file names of a configuration and leave the building, reading,
 * writing and lookup to the functions they call.
 */
#include "Project_Files.h"
#include "Data_Folder.h"
#include "Par_Gen_File.h"
#include <QDir>

Result<Device_Image> Build_Project_Image(const QString& project_dir)
{
    return Build_Device_Image(project_dir + QLatin1Char('/') + Par_Gen_File_Name);
}

Result<> Write_Project_Image(const QString& project_dir, const Device_Image& image)
{
    return Write_Device_Image(project_dir, image);
}

Result<Par_Gen_Values> Load_Par_Gen(const QString& path)
{
    return Read_Par_Gen_File(path);
}

Result<> Save_Par_Gen(const QString& path, const Par_Gen_Values& values)
{
    return Write_Par_Gen_File(path, values);
}

QString Master_Folder(const QString& data_dir)
{
    return data_dir + QLatin1Char('/') + Master_Folder_Name;
}

QString Projects_Folder(const QString& data_dir)
{
    return data_dir + QLatin1Char('/') + Projects_Folder_Name;
}

// The current folder is taken at each call, so a relative name follows any change of folder made
// by the process.
Project_Place Find_Project_Here(const QString& name, const QString& data_dir)
{
    return Find_Project(name, QDir::currentPath(), data_dir);
}
