#pragma once
// Reading a language file into a text table, without the program's state:
// the configurator loads its global table through here, and the command
// line its own copy for the messages it shares with the dialogs.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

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

// Applies the entry lines of `text` to `table`; entries past its end are
// ignored.
void Apply_Language_Text(QStringList& table, const QString& text);

// Applies the language file at `path` to `table`. False, with the table
// unchanged, when the file cannot be read or is too large to be one.
bool Read_Language_File(const QString& path, QStringList& table);

// Larger files are not language files; reading one is refused rather
// than risking the memory of the program.
inline constexpr qint64 Max_Language_File_Size = 32 * 1024 * 1024;
