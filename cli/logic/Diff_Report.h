#pragma once
// What `plexor diff` prints: one line per difference for people, one JSON
// object for scripts.
#include "Diff_Compare.h"
#include <vector>

// Whether a device's firmware part holds a firmware file.
struct Firmware_Comparison
{
    QString Side;   // "A" or "B"
    QString Target; // the device as the user named it
    QString File;
    bool Equal = false;
};

struct Diff_Report
{
    QString A_Label;
    QString B_Label;
    Diff_Outcome Outcome;
    std::vector<Firmware_Comparison> Firmware;

    bool Equal() const;
};

// "Name: value (meaning) -> value (meaning)" for each difference, then a
// line for each firmware compared; nothing else.
QString Diff_Text(const Diff_Report& report);

// One line: {"equal":..,"a":..,"b":..,"differences":[{"name","a","b",
// "a_meaning","b_meaning"}],"not_compared":[..]} and, when a device's
// firmware was compared, "firmware_equal" and "firmware":[{"side",
// "target","file","equal"}].
QString Diff_Json(const Diff_Report& report);
