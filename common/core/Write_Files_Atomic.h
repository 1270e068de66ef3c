#pragma once
// Writes a set of files that belong together (the image files of one
// configuration) so that either all of them are replaced or none is.
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct File_Contents
{
    QString Path;
    QByteArray Data;
};

// Every file is written to a temporary file beside it first; only when
// all are written are they renamed into place, in the given order. A file
// that cannot be created or written replaces nothing and leaves no
// temporary behind. A failure says "<path>: <reason>", as
// Write_File_Atomic does.
Result<> Write_Files_Atomic(const QList<File_Contents>& files);
