#pragma once
// What the program is asked to do before any window exists: update as its
// positional arguments say, print its usage or version, or refuse a
// command line it cannot take.
#include "Result.h"

#include <QString>
#include <QStringList>

enum class Program_Request
{
    Run,     // the positional arguments (or none: the service layout)
    Help,    // --help / -h: the usage on standard output
    Version, // --version / -V: the version on standard output
};

// The version the window shows at its top right; --version prints the
// package's version instead.
inline const QString Updater_Version = QStringLiteral("1.101");

// `args` are the program's arguments without the program name. Options are
// recognised before the first positional argument only: there the
// configurator passes a port path, which never begins with "-". An unknown
// option or too many arguments fail with a message saying which. The
// positional arguments themselves are read by Parse_Command_Line.
Result<Program_Request> Parse_Program_Options(const QStringList& args);

// The positional arguments of the same reading, for Parse_Command_Line:
// the whole line once no option stands first.
QStringList Updater_Operands(const QStringList& args);

QString Usage_Text();
QString Version_Text();
