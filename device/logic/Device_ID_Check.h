#pragma once
// Whether a typed device ID may join a slave port's list of accessible
// devices: a number 0..250 that no entry of the list already holds.
#include <QString>
#include <QStringList>

enum class Device_ID_Check
{
    Accepted,
    Out_Of_Range, // not a number, or outside 0..250
    Already_Used, // an entry of the list has the same number ("07" holds 7)
};

Device_ID_Check Check_New_Device_ID(const QString& typed, const QStringList& list);
