#pragma once
// plexor scan: the serial ports and Ethernet devices within reach, and
// with --probe which of them a boot loader answers on and what it holds.
#include "Plexor_Cli.h"

int Run_Scan(const QStringList& args, const Cli_Context& context);
QString Scan_Help();

// --ip's addresses: "A.B.C.D[:PORT]", or a range of the last number
// "A.B.C.D-E[:PORT]" (127.0.0.1-20 is 127.0.0.1 to 127.0.0.20).
Result<QStringList> Expand_Address_Range(const QString& text);
