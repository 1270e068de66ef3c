/*
 * Declares two groups of hidden options to the caller's parser, those with a value and those
 * without; call it before the parser reads the line.
 */
#include "Window_System_Options.h"

void Add_Window_System_Options(QCommandLineParser& parser)
{
    for (const char* name : {"platform", "display", "style", "stylesheet", "geometry", "qwindowgeometry",
                             "platformtheme", "plugin", "qwindowtitle", "qwindowicon"}) {
        // The value name is what makes the option take a value.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}
