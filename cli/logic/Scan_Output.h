#pragma once
// What `plexor scan` found, a row per port or address, as a table for a
// person or as JSON lines for a script.
#include "Scan_Ports.h"
#include "Scan_Probe.h"
#include <optional>
#include <vector>

struct Scan_Row
{
    Update_Target Target;
    Scanned_Port Port;                 // serial rows only
    std::optional<Probe_Result> Probe; // empty: not asked
    std::optional<bool> Equal;         // with --project: the device holds it
    QStringList Differences;           // the parameters that differ from it

    // The name the row goes by: a port's stable name, or the address.
    QString Name() const;
};

QString Scan_Table(const std::vector<Scan_Row>& rows, bool probed, bool compared);
QString Scan_Json(const std::vector<Scan_Row>& rows, bool probed);

// What a device that answered holds, in a few words ("type ...; equal to
// the project").
QString Holds_Text(const Probe_Result& probe, std::optional<bool> equal);
