#pragma once
// The text table: every caption, hint and message of the configurator,
// taken by a fixed index; built-in English defaults, replaced entry by
// entry from a language file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

extern QStringList Texts; // always 1200 entries after Load_Default_Texts
extern int Texts_Count;   // 1200

// Empties Texts and fills it with the 1200 built-in defaults.
void Load_Default_Texts();
// Applies the entry lines of one language file to Texts.
void Load_Language_File(const QString& path);
// Defaults, then the file of Language (falling back to English).
void Load_Language();

// --- The pieces of the loading, open for tests and the options dialog ---

// What one entry line of a language file sets.
struct Language_Entry
{
    int Index = -1;
    QString Text;
};

// Reads one line of a language file; nothing when the line sets no entry
// (not an entry line, bad or out-of-range index, empty text).
std::optional<Language_Entry> Parse_Language_Line(QStringView line);

// The text of a language file: decoded by its byte-order mark (UTF-8,
// UTF-16 LE/BE), without one as Windows-1252.
QString Decode_Language_Bytes(const QByteArray& bytes);

// Language_Dir + "/" + language + ".lng".
QString Language_File_Path(const QString& language);

// Larger files are not language files; reading one is refused rather
// than risking the memory of the program.
inline constexpr qint64 Max_Language_File_Size = 32 * 1024 * 1024;
