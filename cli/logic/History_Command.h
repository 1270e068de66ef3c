#pragma once
// plexor history: the runs the journal recorded, filtered, newest first.
#include "Plexor_Cli.h"
#include <QDateTime>

int Run_History(const QStringList& args, const Cli_Context& context);
QString History_Help();

// A time given to --since or --until: "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]"
// or "YYYY-MM-DDTHH:MM[:SS]", in local time unless it ends in "Z" or an
// offset. A date alone given to --until counts up to the end of that day.
Result<QDateTime> History_Time(const QString& text, bool until);
