#pragma once
// Qt's own texts (the standard buttons Yes, No, OK, Cancel of message
// boxes and dialogs) in the language that the user chose for the text
// table, from Qt's translation catalogues.
#include <QString>

#include "Result.h"

// The language code ("it", "de", "en") of a language named as its language
// file is named: by its own name ("Italiano", "Deutsch") or its English
// name ("Italian"), in any case. Empty for a name that no language has.
QString Locale_Of_Language(const QString& language);

// The folder of Qt's translation catalogues on this system.
QString Qt_Translations_Folder();

// Puts Qt's texts into the language named: the catalogue "qtbase_<code>.qm"
// from folder replaces the one loaded before. English, and a name that no
// language has, leave Qt's built-in English. The value is the file loaded
// (empty when none was needed); a missing catalogue is a failure that
// leaves Qt's English texts, never those of the previous language.
Result<QString> Install_Qt_Translations(const QString& language,
                                        const QString& folder = Qt_Translations_Folder());
