#pragma once
// Splits a remembered IPv4 address into the texts of its four octets, for
// the four octet fields of the update dialog.
#include <QString>

// True when Address is a dotted address of four decimal numbers, each from
// 0 to 255. The text is trimmed of blanks, then cut three times at the first
// "."; each piece (and what is left for octet 4) is trimmed again. The octet
// texts are set as the text is cut, so after a false result some of them
// may already hold parts; octet 4 may itself contain dots (five numbers).
bool Split_IP_Address(const QString& Address, QString& IP1, QString& IP2, QString& IP3, QString& IP4);
