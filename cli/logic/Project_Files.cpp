#include "Project_Files.h"
#include "Par_Gen_File.h"

Result<Device_Image> Build_Project_Image(const QString& project_dir)
{
    Device_Image image = Build_Device_Image(project_dir + QStringLiteral("/ParGen.xml"));
    if (!image.Ok())
        return Fail(image.Error_Message);
    return image;
}

Result<> Write_Project_Image(const QString& project_dir, const Device_Image& image)
{
    QString error;
    if (!Write_Device_Image(project_dir, image, &error))
        return Fail(error);
    return {};
}

Result<Par_Gen_Values> Load_Par_Gen(const QString& path)
{
    Par_Gen_Read_Result read = Read_Par_Gen_File(path);
    if (read.Status == Par_Gen_Read_Status::Not_Well_Formed || read.Status == Par_Gen_Read_Status::Unreadable)
        return Fail(read.Error_Message);
    return read.Values;
}

Result<> Save_Par_Gen(const QString& path, const Par_Gen_Values& values)
{
    QString error;
    if (!Write_Par_Gen_File(path, values, &error))
        return Fail(error);
    return {};
}
