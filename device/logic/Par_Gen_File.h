#pragma once
// Reading and writing ParGen.xml, the project file that keeps the
// communication parameters of one configuration.
#include "Par_Gen_Model.h"
#include "Par_Gen_Values.h"
#include "Result.h"
#include <QByteArray>
#include <QString>

// The file's values, each missing or unreadable element at its
// missing-element default; no file at that path gives the missing-file
// defaults. A file that cannot be read or is not well-formed XML fails
// with the message to show in an error box (the dialog then keeps the
// values it already shows).
Result<Par_Gen_Values> Read_Par_Gen_File(const QString& path);

// The exact bytes of the file for `values`: root Par_Gen with its 27
// children in the fixed order, then the comment "SW_VERSION = 2.100";
// no declaration, no indentation, UTF-8, ending with one newline.
// A position without a choice (outside its list) is written as -1.
QByteArray Par_Gen_Document_Bytes(const Par_Gen_Values& values);

// Writes the document atomically; a failure says "<path>: <system's
// message>" and leaves the old file in place.
Result<> Write_Par_Gen_File(const QString& path, const Par_Gen_Values& values);
