#pragma once
// The header line a targets file may start with, naming its columns:
// "target,project", then parameter names (element names, or the dotted
// Ethernet_IP, Ethernet_SM and Ethernet_GAT). Each device line then gives
// that device its own values over its project's: a fleet shares one
// template and every device gets, say, its own address.
#include "Result.h"
#include <QStringList>
#include <optional>

struct Targets_Columns
{
    QStringList Parameters; // the names after "target" and "project"
};

// The columns when `fields` is a header line (its first field is "target");
// std::nullopt when it is a device line. An unknown or repeated name, or a
// second column other than "project", is refused.
Result<std::optional<Targets_Columns>> Read_Targets_Header(const QStringList& fields);

// "NAME=VALUE" for each parameter cell of a device line that holds a value;
// an empty cell keeps the project's own value. Refuses a line with another
// number of fields than the header names.
Result<QStringList> Row_Overrides(const Targets_Columns& columns, const QStringList& fields);
