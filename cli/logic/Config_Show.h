#pragma once
// A configuration as a person reads it: every parameter by its element
// name with its stored value and what that value means.
#include "Ordered_Json.h"
#include "Par_Gen_Values.h"
#include <QStringList>

// A parameter's stored value as text: a position as its number, a list's
// IDs joined by `separator`, the flag as 1 or 0, a text as it is.
QString Config_Shown_Value(const Par_Gen_Values& values, Par_Gen_Element element,
                           const QString& separator = QStringLiteral(", "));

// What a value means, in the words of the dialog's lists from `texts`:
// "115200 bit/s", "EVEN", "no choice" for a position outside its list,
// "2 device IDs", "gateway in use". Empty for a text, which means itself.
QString Config_Meaning(const Par_Gen_Values& values, Par_Gen_Element element, const QStringList& texts);

// The four elements from `first` on (Ethernet_IP1, _SM1, _GAT1) as one
// dotted address.
QString Dotted_Address(const Par_Gen_Values& values, Par_Gen_Element first);

// "Name = value (meaning)" a line, in the order of ParGen.xml: a position
// with its entry's text (a baud rate in bit/s), a device list with its IDs,
// the gateway flag with whether it is in use; texts stand alone.
QStringList Config_Show_Lines(const Par_Gen_Values& values, const QStringList& texts);

// One member per parameter, {"value": ..., "meaning": ...}, each key of
// one JSON type whatever the value holds: a position and the flag as a
// number, a text as a string, a device list as an array of strings; the
// meaning as the text line words it ("115200 bit/s"), null for a text and
// for a position without a choice.
Ordered_Json Config_Show_Json(const Par_Gen_Values& values, const QStringList& texts);
