#pragma once
// Parameters given by name on the command line or in a targets file
// column ("Port_1_Baud=5", "Ethernet_IP=192.168.0.20"), applied to a
// configuration's values the way the settings dialog's controls take them:
// a position is one of its list's entries, a text is kept as typed, and a
// device ID joins its list only as the dialog's ADD button lets it.
// The rules checked before saving are not applied here (Par_Gen_Rules).
#include "Par_Gen_Values.h"
#include "Result.h"
#include <QStringList>

// The element names, and Ethernet_IP, Ethernet_SM and Ethernet_GAT, which
// stand for their four byte elements written as one dotted address.
bool Is_Config_Name(const QString& name);

// Sets the parameter `name` to `value`. A position is its number or its
// entry's text ("7" or "115200"; "2" or "ODD"), a device list its IDs
// separated by commas, Ethernet_EN_GAT "1" or "0". Refusals say what is
// wrong; an ID that the dialog would refuse gets the dialog's message from
// `texts`.
Result<> Apply_Config_Value(Par_Gen_Values& values, const QString& name, const QString& value,
                            const QStringList& texts);

// Applies "NAME=VALUE" words in their order; the first refusal stops.
Result<> Apply_Config_Assignments(Par_Gen_Values& values, const QStringList& words, const QStringList& texts);

// `ids` as a device list, each ID checked as the dialog's ADD button checks
// it against those before it; the dialog's message for the first refused.
Result<QStringList> Checked_Device_List(Par_Gen_Element element, const QStringList& ids,
                                        const QStringList& texts);

// The value `name` has in `values`, written as Apply_Config_Value takes it
// (a position as its number, a list as "3,17", an address as "a.b.c.d").
QString Config_Value_Text(const Par_Gen_Values& values, const QString& name);

// A text value the file can hold: printable ASCII only.
bool Is_Storable_Text(const QString& text);
