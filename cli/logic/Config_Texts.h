#pragma once
// The text table the configuration commands speak with, so that a refusal
// reads exactly as the configurator's message box: the built-in English
// texts, or those of a language file read as the configurator reads it.
#include "Result.h"
#include <QString>
#include <QStringList>

// The programs' data folder (MASTER, PROJECTS, LANGUAGE) by the rule every
// program follows: beside them when that can be written, else the user's own.
QString Config_Data_Dir(const QString& exe_dir);

// The built-in texts when `language` is empty; else those with the file
// LANGUAGE/<language>.lng applied, looked for in the data folder and then
// beside the program. A language without a file is refused.
Result<QStringList> Load_Config_Texts(const QString& exe_dir, const QString& language);
