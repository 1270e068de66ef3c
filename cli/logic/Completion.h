#pragma once
// What a shell may complete on plexor's command line. Commands, options
// and the operands they take are read from the same usage texts that
// --help prints, so a command or an option added there completes at once.
#include <QStringList>
#include <functional>

// The world outside the command line that completion names.
struct Completion_World
{
    std::function<QStringList()> Projects;     // the configurations in PROJECTS, by name
    std::function<QStringList()> Serial_Ports; // serial devices of this machine, by path
    std::function<QStringList()> Languages;    // language names with a .lng file
};

// The shell's own file completion, asked for by a line of its own.
inline const QString Complete_Files = QStringLiteral("::files");
inline const QString Complete_Folders = QStringLiteral("::folders");

// The candidates for words[current] (words without the program's name),
// those that begin with it; Complete_Files or Complete_Folders when the
// shell should add names of the file system.
QStringList Complete_Words(const QStringList& words, int current, const Completion_World& world);

// /dev/ttyUSB*, ttyACM*, ttyS* and the like, and /dev/serial/by-id/*.
QStringList Serial_Port_Paths();
