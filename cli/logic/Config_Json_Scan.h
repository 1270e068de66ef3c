#pragma once
// What a JSON parser does not tell about a document it accepts: a key
// given twice in one object (the parser keeps the last, so "version" or a
// parameter could be given twice and one silently dropped), and a number
// written with a fraction or an exponent (999.9999999999999999 reads as
// 1000). A configuration document holds neither.
#include "Result.h"
#include <QByteArray>

// Checks a document that is already known to be well-formed JSON; the
// first fault names the key or the number as written.
Result<> Check_Json_Keys_And_Numbers(const QByteArray& document);
