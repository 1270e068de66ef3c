#pragma once
// Parameters given by name on the command line, in an imported document
// or in a targets file column ("Port_1_Baud=5", "Ethernet_IP=192.168.0.20"),
// applied to a configuration's values the way the settings dialog's
// controls take them: a position is one of its list's entries, a text is
// kept as typed, a device list is its IDs. Whether the result may be saved
// is decided by the one validator (First_Invalid_Value, then the rules),
// and Refusal_Text says why not, naming the parameter and its value.
#include "Par_Gen_Save.h"
#include "Par_Gen_Values.h"
#include "Result.h"
#include <QStringList>

// The element names, and Ethernet_IP, Ethernet_SM and Ethernet_GAT, which
// stand for their four byte elements written as one dotted address.
bool Is_Config_Name(const QString& name);

// Refuses names of which two set the same element (Port_0_Baud twice, or
// Ethernet_IP with Ethernet_IP4): which one is meant cannot be told.
Result<> Check_Distinct_Names(const QStringList& names);

// The position `value` chooses in the element's list: its number, -1 for
// no choice, or its entry's text ("7" or "115200"; "2" or "ODD"; any case,
// blanks around it ignored).
Result<int> Choice_Position(Par_Gen_Element element, const QString& value, const QStringList& texts);

// Sets the parameter `name` to `value`. A position as Choice_Position
// takes it, a device list its IDs separated by commas, Ethernet_EN_GAT
// "1" or "0", a text as it stands. Refusals say "NAME=VALUE: why".
Result<> Apply_Config_Value(Par_Gen_Values& values, const QString& name, const QString& value,
                            const QStringList& texts);

// Applies "NAME=VALUE" words in their order; the first refusal stops.
Result<> Apply_Config_Assignments(Par_Gen_Values& values, const QStringList& words, const QStringList& texts);

// Why values were not saved, naming the parameter and its value beside
// the dialog's message from `texts`: "Port_Master_TO=abc: Error ...".
QString Refusal_Text(const Par_Gen_Save_Refusal& refused, const QStringList& texts);

// The first value no configuration may hold, as Refusal_Text words it;
// empty when every value may be saved.
QString Invalid_Value_Text(const Par_Gen_Values& values, const QStringList& texts);

// The value `name` has in `values`, written as Apply_Config_Value takes it
// (a position as its number, a list as "3,17", an address as "a.b.c.d").
QString Config_Value_Text(const Par_Gen_Values& values, const QString& name);

// The hint after an unknown name.
inline const QString Parameter_Names_Hint =
    QStringLiteral("'plexor config show PROJECT_DIR' lists every parameter");
