#include "Configurator_Command_Line.h"

#include "UComon.h"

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
                          "  --version      show the version and end\n"
                          "\n"
                          "Other arguments are Qt's own (for example -platform offscreen).\n")
        .arg(Program_Name);
}

} // namespace

std::optional<Command_Line_Answer> Answer_Command_Line(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return Command_Line_Answer{Usage(), 0};
        if (argument == QLatin1String("--version"))
            return Command_Line_Answer{Program_Name + QLatin1Char(' ') + SW_Version + QLatin1Char('\n'), 0};
    }
    return std::nullopt;
}
