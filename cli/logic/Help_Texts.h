#pragma once
// The usage texts of plexor and of each of its subcommands.
#include <QString>

QString Main_Help();
// Empty for an unknown subcommand.
QString Command_Help(const QString& command);
