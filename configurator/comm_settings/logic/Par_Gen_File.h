#pragma once
// Reading and writing ParGen.xml, the project file that keeps the
// communication parameters of one configuration.
#include "Par_Gen_Raw.h"
#include "Par_Gen_Values.h"
#include <QByteArray>
#include <QString>

struct Par_Gen_Read_Result
{
    Par_Gen_Read_Status Status = Par_Gen_Read_Status::Missing_File;
    // Not_Well_Formed / Unreadable: the message to show in an error box.
    QString Error_Message;
    int Error_Line = 0;
    int Error_Column = 0;
    // Read: the file's values, each missing or unreadable element at its
    // missing-element default. Missing_File: the missing-file defaults.
    // Not_Well_Formed / Unreadable: also the missing-file defaults, but
    // they come from no file; the dialog keeps the values it already shows
    // and takes none from this result.
    Par_Gen_Values Values;
};

Par_Gen_Read_Result Read_Par_Gen_File(const QString& path);

// Values from an already parsed document (missing elements at their
// missing-element defaults).
Par_Gen_Values Par_Gen_Values_From_Raw(const Par_Gen_Raw& raw);

// The exact bytes of the file for `values`: root Par_Gen with its 27
// children in the fixed order, then the comment "SW_VERSION = 2.100";
// no declaration, no indentation, UTF-8, ending with one newline.
// A position without a choice (outside its list) is written as -1.
QByteArray Par_Gen_Document_Bytes(const Par_Gen_Values& values);

// Writes the document atomically (QSaveFile). On failure returns false
// and puts the system's message, naming the file, into *error.
bool Write_Par_Gen_File(const QString& path, const Par_Gen_Values& values, QString* error);
