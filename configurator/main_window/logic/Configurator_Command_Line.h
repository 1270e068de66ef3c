#pragma once
// The configurator's command line: it answers --help and --version without
// opening a window or touching its folders; it has no options of its own
// beyond these, leaves Qt's own (-platform, -style) to Qt, and refuses any
// other option with a usage line and status 2, before a display is needed.
#include <QString>
#include <QStringList>
#include <optional>

struct Command_Line_Answer
{
    QString Text; // printed on standard output, or standard error for a refusal
    int Exit_Status = 0;
    bool Refused = false; // an option the program does not know: a usage error
};

// The answer to print before anything else happens, or nothing when the
// program is to start as usual. arguments leaves out the program name.
std::optional<Command_Line_Answer> Answer_Command_Line(const QStringList& arguments);
