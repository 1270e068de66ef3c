#pragma once
// The text table the configuration commands speak with, so that a refusal
// reads exactly as the configurator's message box: the built-in English
// texts, or those of a language file read as the configurator reads it.
#include "Result.h"
#include <QString>
#include <QStringList>

// The built-in texts when `language` is empty; else those with the file
// <language>.lng applied, from the data folder's LANGUAGE or else from the
// language files shipped beside the program (Language_Folders.h). A
// language without a file is refused, naming both folders.
Result<QStringList> Load_Config_Texts(const QString& data_dir, const QString& language);
