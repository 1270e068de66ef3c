/*
 * Turns the raw arguments into either a finished answer or permission to start. The parser first
 * learns the two options above and those of the window system, then the arguments are read once. A
 * request for help or version gives a text with status 0, a fault other than a missing value gives
 * a refusal with status 2, and the rest gives an empty result. Nothing is printed here: main()
 * writes the text and ends the program.
 */
#include "Configurator_Command_Line.h"

#include "Read_Command_Line.h"
#include "Window_System_Options.h"

#include <QCommandLineParser>

namespace {

const QString Program_Name = QStringLiteral("Plexor_ZoderaDavazi2VivazoDuvizArova");

QString Usage()
{
    return QStringLiteral("Usage: %1 [--help | --version]\n"
                          "\n"
                          "Configures the ZE48270 gateway and writes its firmware and configuration\n"
                          "into the device. Started without arguments it opens its window. Its folders\n"
                          "MASTER, PROJECTS and LANGUAGE and its settings file Plexor.xml lie in its\n"
                          "data folder: beside the program when that folder can be written (a portable\n"
                          "copy), else in $XDG_DATA_HOME/plexor (~/.local/share/plexor), as for the\n"
                          "installed package. The About box names the folder in use.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this text and end\n"
                          "  -V, --version  show the version of the package and end\n"
                          "\n"
                          "Other arguments are Qt's own (for example -platform offscreen).\n")
        .arg(Program_Name);
}

} // namespace

std::optional<Command_Line_Answer> Answer_Command_Line(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are words after one dash (-platform, -style).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Names are case-sensitive: -V is the version, while -v matches neither option and is refused.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    parser.addOptions({help, version});
    // Without these, "-style fusion" would count as an unknown option and be refused.
    Add_Window_System_Options(parser);
    const std::optional<Command_Line_Fault> fault = Read_Command_Line(parser, arguments);
    // The result is compared by address, so it must point at the two local objects. It is tested
    // before the fault, so a request that was found is answered even when a fault is set too.
    const QCommandLineOption* asked = First_Given(parser, {&help, &version});
    if (asked == &help)
        return Command_Line_Answer{Usage(), 0};
    if (asked == &version)
        return Command_Line_Answer{
            Program_Name + QLatin1Char(' ') + QLatin1String(PLEXOR_VERSION) + QLatin1Char('\n'), 0};
    // An option nobody knows (-v for --version) would otherwise be passed
    // to Qt, which aborts without a display; operands are left to Qt.
    if (fault && fault->What != Command_Line_Fault::Kind::Missing_Value)
        return Command_Line_Answer{QStringLiteral("%1: unknown option '%2'\nUsage: %1 [--help | --version]\n")
                                       .arg(Program_Name, arguments.value(fault->Index)),
                                   2, true};
    // A missing value also ends here.
    return std::nullopt;
}
