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
                          "into the device. Started without arguments it opens its window; its folders\n"
                          "MASTER, PROJECTS and LANGUAGE and its settings file Plexor.xml lie beside\n"
                          "the program.\n"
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
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    parser.addOptions({help, version});
    Add_Window_System_Options(parser);
    // Any other argument is left to Qt, which ignores what it does not know;
    // so a refusal here would only keep the window from opening.
    (void)parser.parse(QStringList{Program_Name} + arguments);
    const QCommandLineOption* asked = First_Given(parser, {&help, &version});
    if (asked == &help)
        return Command_Line_Answer{Usage(), 0};
    if (asked == &version)
        return Command_Line_Answer{
            Program_Name + QLatin1Char(' ') + QLatin1String(PLEXOR_VERSION) + QLatin1Char('\n'), 0};
    return std::nullopt;
}
