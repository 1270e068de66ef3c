#pragma once
// plexor config: a configuration folder's parameters shown, set, created,
// exported and imported from the command line, checked as the settings
// dialog checks them.
#include "Cli_Context.h"

int Run_Config(const QStringList& args, const Cli_Context& context);

// The usage text of 'plexor config'.
QString Config_Help();
