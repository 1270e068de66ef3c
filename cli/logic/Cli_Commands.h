#pragma once
// The plexor subcommands that work on images and devices; each takes its
// words after the command's name and returns the exit status.
#include "Cli_Context.h"
#include <QStringList>

int Run_Image(const QStringList& args, const Cli_Context& context);
int Run_Decode(const QStringList& args, const Cli_Context& context);
int Run_Read(const QStringList& args, const Cli_Context& context);
int Run_Update(const QStringList& args, const Cli_Context& context, bool verify_only);
int Run_Diff(const QStringList& args, const Cli_Context& context);
