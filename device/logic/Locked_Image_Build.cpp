/*
 * Builds a folder's image under its lock: take the lock, build from ParGen.xml, write the files;
 * the first step to fail ends the run with its message.
 */
#include "Locked_Image_Build.h"

Result<Device_Image> Build_And_Write_Project_Image(const QString& project_dir, int lock_wait_ms,
                                                   const std::atomic<int>* stop)
{
    // This local keeps its share of the lock until the function returns, so one lock spans both
    // reading and writing.
    const Result<std::shared_ptr<Folder_Lock>> lock = Folder_Lock::Take(project_dir, lock_wait_ms, stop);
    if (!lock)
        return Fail(lock.Error_Message());
    Result<Device_Image> image = Build_Device_Image(project_dir + QLatin1Char('/') + Par_Gen_File_Name);
    if (!image)
        return image;
    if (const Result<> written = Write_Device_Image(project_dir, image.Value()); !written)
        return Fail(written.Error_Message());
    return image;
}
