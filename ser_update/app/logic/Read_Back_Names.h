#pragma once
// Names of the read-back files: beside the file written, a time stamp, a
// suffix that no other run can hold at the same time, and ".b79".
#include "Result.h"

#include <QDateTime>
#include <QString>

// Year, month, day, hour, minute, second and millisecond, zero-padded and
// run together: 5 March 2024 09:07:02.045 gives "20240305090702045". The
// padding keeps different times from giving the same digits.
QString Read_Back_Stamp(const QDateTime& when);

// The stem of a read-back name, before its unique suffix: the firmware
// file's folder (up to and including its last "/"), "USB" and the stamp.
QString Firm_Read_Back_Stem(const QString& firm_file, const QDateTime& when);

// The whole project file name, "ParGen_" and the stamp.
QString Proj_Read_Back_Stem(const QString& proj_file, const QDateTime& when);

// Creates an empty file "<stem>-XXXXXX.b79" exclusively (the six characters
// chosen so that no existing file is replaced, even by a run that started
// in the same millisecond in the same folder) and returns its name. The
// caller owns the file and removes it when done.
Result<QString> Reserve_Read_Back_File(const QString& stem);
