#pragma once
// A configuration as a person reads it: every parameter by its element
// name with its stored value and what that value means.
#include "Ordered_Json.h"
#include "Par_Gen_Values.h"
#include <QStringList>

// "Name = value (meaning)" a line, in the order of ParGen.xml: a position
// with its entry's text (a baud rate in bit/s), a device list with its IDs,
// the gateway flag with whether it is in use; texts stand alone.
QStringList Config_Show_Lines(const Par_Gen_Values& values, const QStringList& texts);

// One member per parameter, {"value": ..., "meaning": ...}: numbers as
// numbers, lists as arrays, a baud rate's meaning in bit/s as a number,
// the meaning null for a position without a choice.
Ordered_Json Config_Show_Json(const Par_Gen_Values& values, const QStringList& texts);
