#pragma once
// The status codes of the three status lines: each code shows as a text
// in a colour.
#include <QString>

struct Status_Colour
{
    int Red = 0, Green = 0, Blue = 0;
    bool operator==(const Status_Colour& o) const
    {
        return Red == o.Red && Green == o.Green && Blue == o.Blue;
    }
};

struct Status_Look
{
    QString Text;
    Status_Colour Colour;
};

namespace Status_Colours {
inline constexpr Status_Colour Black{0, 0, 0};
inline constexpr Status_Colour Lime{0, 255, 0};
inline constexpr Status_Colour Red{255, 0, 0};
inline constexpr Status_Colour Gray{128, 128, 128};
inline constexpr Status_Colour Green{0, 128, 0};
inline constexpr Status_Colour Blue{0, 0, 255};
} // namespace Status_Colours

// INIT line codes.
enum Init_Code
{
    Init_Waiting = 0,
    Init_OK = 1,
    Init_Not_Found = 2
};

// FIRMWARE and PROJECT line codes.
enum Stage_Code
{
    Stage_Not_Used = 0,
    Stage_Waiting = 1,
    Stage_OK = 2,
    Stage_Writing = 3,
    Stage_Reading = 4,
    Stage_Error = 5,
    Stage_Error_After_Read = 6,
    Stage_File_Not_Found = 7
};

Status_Look Init_Status(int code);
Status_Look Firm_Status(int code);
Status_Look Proj_Status(int code);

// The line printed on standard output for every change of the codes:
// "INIT: <text> | FIRMWARE: <text> | PROJECT: <text>".
QString Status_Report_Line(int init, int firm, int proj);

inline const QString Sequence_Ended_Line = QStringLiteral("sequence ended");
