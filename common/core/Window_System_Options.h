#pragma once
// The options QApplication takes for itself (-platform, -style, ...): a
// program that reads its own command line before QApplication accepts them,
// keeps them out of its usage and leaves them to Qt.
#include <QCommandLineParser>

void Add_Window_System_Options(QCommandLineParser& parser);
