#pragma once
// The configurator's command line: it answers --help and --version without
// opening a window or touching its folders; it has no options of its own
// beyond these, and leaves every other argument to Qt (-platform, -style).
#include <QString>
#include <QStringList>
#include <optional>

struct Command_Line_Answer
{
    QString Text; // printed on standard output
    int Exit_Status = 0;
};

// The answer to print before anything else happens, or nothing when the
// program is to start as usual. arguments leaves out the program name.
std::optional<Command_Line_Answer> Answer_Command_Line(const QStringList& arguments);
