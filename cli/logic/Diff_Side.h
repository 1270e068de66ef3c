#pragma once
// One side of `plexor diff`: a configuration folder, image files, or what
// a device holds.
#include "Image_Of_Values.h"
#include "Par_Gen_Values.h"
#include "Result.h"

enum class Diff_Source
{
    Folder, // a configuration folder: its ParGen.xml, or none
    Images, // image files
    Device  // read from a device
};

struct Diff_Side
{
    Diff_Source Source = Diff_Source::Folder;
    QString Label;         // as the user named it; every message about the side names it
    Par_Gen_Values Values; // a folder's values as its settings dialog shows them
    bool Has_Par_Gen = true;
    // A folder: the image its ParGen.xml builds (as the update step builds
    // it). Image files and a device: the bytes given or read.
    Image_Bytes Image;
};

// An operand: a configuration folder (one without ParGen.xml stands for a
// new configuration), a folder that holds image files but no ParGen.xml
// (such as a configuration's bin/), or image files joined by commas
// ("bankK1.bin,bankK2.bin"), or a configuration by its name in the data
// folder's PROJECTS.
Result<Diff_Side> Side_Of_Operand(const QString& operand, const QString& data_dir);

Diff_Side Device_Side(const QString& label, const Image_Bytes& image);
