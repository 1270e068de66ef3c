/*
 * Compares IDs as numbers, not texts, after the range test has turned away negative results and
 * those above 250.
 */
#include "Device_ID_Check.h"

#include "Par_Gen_Rules.h"

Device_ID_Check Check_New_Device_ID(const QString& typed, const QStringList& list)
{
    const int id = Field_Number(typed);
    if (id < 0 || id > 250)
        return Device_ID_Check::Out_Of_Range;
    for (const QString& entry : list)
        if (Field_Number(entry) == id)
            return Device_ID_Check::Already_Used;
    return Device_ID_Check::Accepted;
}
