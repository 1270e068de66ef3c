#pragma once
// The plexor command line: one entry point that reads plexor's own options
// and hands the rest to the subcommand named.
#include "Cli_Context.h"
#include <QStringList>

// `args` without the program name; returns the exit status.
int Run_Plexor(const QStringList& args, const Cli_Context& context);
