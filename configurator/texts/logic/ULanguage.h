#pragma once
// The text table: every caption, hint and message of the configurator,
// taken by a fixed index; built-in English defaults, replaced entry by
// entry from a language file.
#include "Language_File.h"
#include <QString>
#include <QStringList>

extern QStringList Texts; // always 1200 entries after Load_Default_Texts
extern int Texts_Count;   // 1200

// Empties Texts and fills it with the 1200 built-in defaults.
void Load_Default_Texts();
// Applies the entry lines of one language file to Texts.
void Load_Language_File(const QString& path);
// Defaults, then the file of Language (falling back to English).
void Load_Language();

// Language_Dir + "/" + language + ".lng".
QString Language_File_Path(const QString& language);
