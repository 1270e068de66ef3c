// plexor __complete: the candidates the shell completion scripts show
// (packaging/completion), one a line. Not a command of the usage text: the
// scripts alone call it.
#include "Cli_Commands.h"
#include "Completion.h"
#include "Configuration_Folders.h"
#include "Language_Folders.h"
#include "Project_Files.h"
#include <QCoreApplication>
#include <QDir>

namespace {

QStringList Language_Names(const QString& data_dir)
{
    QStringList names;
    for (const QString& folder : Language_Folders(data_dir, QCoreApplication::applicationDirPath()))
        for (const QString& file : QDir(folder).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name))
            if (const QString name = file.chopped(4); !names.contains(name))
                names << name;
    return names;
}

} // namespace

// args: the number of the word to complete, then the words after the
// program's name.
int Run_Complete(const QStringList& args, const Cli_Context& context)
{
    bool is_number = false;
    const int current = args.value(0).toInt(&is_number);
    if (!is_number || current < 1)
        return Usage_Error(context, {},
                           QStringLiteral("__complete expects the number of the word to complete"));
    Completion_World world;
    world.Projects = [&] { return Load_Existing_Configurations(Projects_Folder(context.Data_Dir)); };
    world.Serial_Ports = Serial_Port_Paths;
    world.Languages = [&] { return Language_Names(context.Data_Dir); };
    for (const QString& candidate : Complete_Words(args.mid(1), current - 1, world))
        context.Out(candidate + QLatin1Char('\n'));
    return 0;
}
