#pragma once
// Names of the read-back files: beside the file written, ending in a time
// stamp and ".b79".
#include <QDateTime>
#include <QString>

// Year, month, day, hour, minute, second and millisecond, each in decimal
// without leading zeros, run together: 5 March 2024 09:07:02.045 gives
// "20243597245".
QString Read_Back_Stamp(const QDateTime& when);

// The firmware file's folder (up to and including its last "/"), "USB",
// the stamp, ".b79".
QString Firm_Read_Back_Name(const QString& firm_file, const QDateTime& when);

// The whole project file name, "ParGen_", the stamp, ".b79".
QString Proj_Read_Back_Name(const QString& proj_file, const QDateTime& when);
