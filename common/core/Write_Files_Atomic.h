#pragma once
// Writes a set of files that belong together (the image files of one
// configuration) so that either all of them are replaced or none is, also
// when the program is killed at any moment.
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct File_Contents
{
    QString Path;
    QByteArray Data;
};

// The files must lie in one folder. They are written into a new folder
// beside it (".NAME.new-XXXXXX"), together with links to the folder's other
// entries, and that folder is then exchanged with the old one in one
// rename: a reader, or a folder left by a kill, holds either every old
// file or every new one. Temporary folders that a killed writer left
// beside it are removed first. A file that cannot be written, or an entry
// of one of the names that is a folder, replaces nothing. A failure says
// "<path>: <reason>", as Write_File_Atomic does.
Result<> Write_Files_Atomic(const QList<File_Contents>& files);

// The steps of a write, for a test that stops the program at each one.
enum class Write_Files_Step
{
    Staged_Folder_Made,
    File_Staged,
    Others_Linked,
    Exchanged,
    Old_Removed,
};
using Write_Files_Hook = void (*)(Write_Files_Step step);
// Called after every step; null (the default) for none.
void Set_Write_Files_Hook(Write_Files_Hook hook);
