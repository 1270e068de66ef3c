/*
 * Turns the numeric codes of the three status lines into texts and colours. Firm_Status and
 * Proj_Status share the table in Stage_Status, and Status_Report_Line takes its words from the
 * same functions, so a text changed here changes in the printed line too. Codes arrive as plain
 * int, so each switch has a default for values outside its enum.
 */
#include "Status_Codes.h"

using namespace Status_Colours;

Status_Look Init_Status(int code)
{
    switch (code) {
    case Init_Waiting:
        return {QStringLiteral("Waiting..."), Black};
    case Init_OK:
        return {QStringLiteral("OK"), Lime};
    case Init_Not_Found:
        return {QStringLiteral("Device Not Found"), Red};
    default:
        return {QStringLiteral("Error"), Gray};
    }
}

namespace {

// The two stage lines differ only in the text of the missing file.
Status_Look Stage_Status(int code, const QString& not_found)
{
    switch (code) {
    case Stage_Not_Used:
        return {QStringLiteral("Not Used"), Gray};
    case Stage_Waiting:
        return {QStringLiteral("Waiting..."), Black};
    case Stage_OK:
        return {QStringLiteral("OK"), Lime};
    case Stage_Writing:
        return {QStringLiteral("Write in Progress..."), Green};
    case Stage_Reading:
        return {QStringLiteral("Read in Progress..."), Blue};
    case Stage_Error:
        return {QStringLiteral("Error"), Red};
    case Stage_Error_After_Read:
        return {QStringLiteral("Error After Read"), Red};
    case Stage_File_Not_Found:
        return {not_found, Red};
    default:
        // An unknown code reads "Error" like Stage_Error, but in gray instead of red.
        return {QStringLiteral("Error"), Gray};
    }
}

} // namespace

Status_Look Firm_Status(int code)
{
    return Stage_Status(code, QStringLiteral("File Firmware not found"));
}

Status_Look Proj_Status(int code)
{
    return Stage_Status(code, QStringLiteral("File Project not found"));
}

QString Status_Report_Line(int init, int firm, int proj)
{
    // Codes 1, 3 and 0 give "INIT: OK | FIRMWARE: Write in Progress... | PROJECT: Not Used".
    return QStringLiteral("INIT: %1 | FIRMWARE: %2 | PROJECT: %3")
        .arg(Init_Status(init).Text, Firm_Status(firm).Text, Proj_Status(proj).Text);
}
