#pragma once
// A configuration folder's files as plexor reads and writes them: its
// ParGen.xml and the image built from it into bin/.
#include "Device_Image.h"
#include "Par_Gen_Values.h"
#include "Project_Lookup.h"
#include "Result.h"

// The image of project_dir/ParGen.xml, built in memory.
Result<Device_Image> Build_Project_Image(const QString& project_dir);

// bank.bin, bankK1.bin and bankK2.bin into project_dir/bin.
Result<> Write_Project_Image(const QString& project_dir, const Device_Image& image);

Result<Par_Gen_Values> Load_Par_Gen(const QString& path);
Result<> Save_Par_Gen(const QString& path, const Par_Gen_Values& values);

// The folders of the data folder that plexor reads, where the configurator
// keeps them.
QString Master_Folder(const QString& data_dir);
QString Projects_Folder(const QString& data_dir);

// A configuration named on plexor's command line, looked up from the
// current folder (Project_Lookup.h).
Project_Place Find_Project_Here(const QString& name, const QString& data_dir);
