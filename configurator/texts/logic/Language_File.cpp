/*
 * Turns the bytes of a language file into changes to a text table: the bytes are decoded to one
 * string, the string is cut into lines, and each line is parsed into an index with its text or
 * into nothing. Read_Language_File runs this chain; the steps keep no state between calls. The
 * table is touched in the last step, once the file has been read whole, so a failed read leaves it
 * as it was. Lines that are no proper entry are skipped, and entries that no line sets keep what
 * the table held.
 */
#include "Language_File.h"

#include "Default_Texts.h"

#include <QFile>

namespace {

const QChar Pilcrow(0x00B6); // protects leading and trailing blanks

// Blanks and control characters at both ends go, as a language file's
// editor may leave tabs or stray carriage returns around an entry.
QStringView Trim_Blanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// Bytes 0x80..0x9F of Windows-1252; the five unassigned ones map to the
// C1 control of the same value, as the system's own conversion does.
const char16_t Cp1252_High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString Decode_Cp1252(const QByteArray& bytes)
{
    // One byte gives one UTF-16 unit, so the loop writes each character that is left uninitialized
    // here.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(Cp1252_High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// The caller must have matched the two-byte mark first: reading starts at offset 2, and an empty
// array would give a negative length. Little-endian bytes AC 20 become 0x20 << 8 | 0xAC = 0x20AC.
QString Decode_Utf16(const QByteArray& bytes, bool big_endian)
{
    const qsizetype units = (bytes.size() - 2) / 2; // an odd last byte is dropped
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < units; ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 + 2 * i]);
        const auto second = static_cast<unsigned char>(bytes[3 + 2 * i]);
        out[i] = big_endian ? QChar(char16_t(first << 8 | second)) : QChar(char16_t(second << 8 | first));
    }
    return text;
}

} // namespace

std::optional<Language_Entry> Parse_Language_Line(QStringView line)
{
    line = Trim_Blanks(line);
    if (!line.startsWith(u"STR"))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;

    // The index is all between "STR" and "=", so "STR15=x" and "STR15 = x"
    // both name entry 15.
    bool number = false;
    // "STR" holds no equals sign, so equals is at least 3 and the length is never negative. "STR =
    // y" leaves an empty number, which toInt rejects.
    const int index = Trim_Blanks(line.mid(3, equals - 3)).toInt(&number, 10);
    if (!number || index < 0 || index >= Default_Texts_Size)
        return std::nullopt;

    QStringView text = Trim_Blanks(line.mid(equals + 1));
    if (text.isEmpty())
        return std::nullopt;
    // The comment is cut before the pilcrows are looked at, so a closing pilcrow inside the
    // comment does not count.
    const qsizetype comment = text.indexOf(u"/#/");
    if (comment >= 0) {
        text = Trim_Blanks(text.left(comment));
        if (text.isEmpty())
            return std::nullopt;
    }
    // Emptiness was checked above, with the pilcrows still in place, so two pilcrows in a row pass
    // and set the entry to an empty text.
    if (text.startsWith(Pilcrow)) {
        text = text.mid(1);
        const qsizetype close = text.indexOf(Pilcrow);
        if (close >= 0)
            text = text.left(close);
    }
    return Language_Entry{index, text.toString()};
}

QString Decode_Language_Bytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE"))
        return Decode_Utf16(bytes, false);
    if (bytes.startsWith("\xFE\xFF"))
        return Decode_Utf16(bytes, true);
    return Decode_Cp1252(bytes);
}

void Apply_Language_Text(QStringList& table, const QString& text)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start <= size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        // The parser checks the index against Default_Texts_Size, but the caller's table may be
        // shorter.
        if (const auto entry = Parse_Language_Line(QStringView(text).mid(start, end - start)))
            if (entry->Index < table.size())
                table[entry->Index] = entry->Text;
        if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

bool Read_Language_File(const QString& path, QStringList& table)
{
    QFile file(path);
    if (file.size() > Max_Language_File_Size || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so the error has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError)
        return false;
    Apply_Language_Text(table, Decode_Language_Bytes(bytes));
    return true;
}
