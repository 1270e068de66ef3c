#pragma once
// Image files named on the command line, read into their places.
#include "Image_Of_Values.h"
#include "Result.h"
#include <QStringList>

// Each file goes to its place by name: bankK1.bin the record, bankK2.bin
// the ID tables, bank.bin the parameter table, and any other name the
// bytes of a configuration section (the table at its start is taken). A
// folder gives the image files it (or its bin/) holds.
Result<Image_Bytes> Load_Images(const QStringList& operands);
