#pragma once
// A configuration as JSON, for keeping it in version control and for
// scripts: each parameter by its element name, a stored number as a JSON
// number, any other stored text as a string, a device list as an array.
#include "Ordered_Json.h"
#include "Par_Gen_Values.h"
#include "Result.h"
#include <QJsonObject>
#include <QJsonValue>

// The format's version; a reader refuses versions it does not know.
inline constexpr int Config_Json_Version = 1;
inline constexpr char Config_Json_Format[] = "plexor-configuration";

// A stored text as JSON: a number when the text is exactly how that number
// is written ("17", "-1"), else the text itself ("007", "abc", "").
QJsonValue Json_Of_Text(const QString& text);

// One parameter's stored value: a position as its number (-1 without a
// choice), the flag as 1 or 0, a list as an array of its entries.
QJsonValue Json_Of_Element(const Par_Gen_Values& values, Par_Gen_Element element);

// {"format": ..., "version": 1, "parameters": {every element in file order}}.
Ordered_Json Export_Config_Json(const Par_Gen_Values& values);

// The values a document describes. A parameter the document leaves out
// has the value of a new configuration. Every value form 'config set'
// takes is taken (a position as its number or its entry's text, so
// "Port_0_Baud": 115200 too; the flag as 1, 0, true, false, "1" or "0").
// Unknown names, a key given twice, a number with a fraction or exponent,
// and values of the wrong kind are refused here; whether the values may
// be saved is the validator's (First_Invalid_Value, then the rules).
Result<Par_Gen_Values> Import_Config_Json(const QByteArray& bytes, const QStringList& texts);
