/*
 * Translates the dialog's choices into the serial updater's seven positional arguments, and
 * converts such a list to and from one line of text. The option codes are first built as one
 * blank-separated string and then split into single arguments. Quoting and splitting are a pair: a
 * change to the escaping in one needs the same change in the other.
 */
#include "Serial_Launch.h"

QString Update_Options(const QString& s_opt, int index, bool read_back)
{
    // Each code carries its own trailing blank so that they can simply be joined: index 1 with
    // read-back gives "FW FR NO NO ", index 2 without it "NO NO PW NO ".
    const QString fr = read_back ? QStringLiteral("FR ") : QStringLiteral("NO ");
    const QString pr = read_back ? QStringLiteral("PR ") : QStringLiteral("NO ");
    const QString no = QStringLiteral("NO ");
    switch (index) {
    case 0:
        return s_opt + QStringLiteral("FW ") + fr + QStringLiteral("PW ") + pr;
    case 1:
        return s_opt + QStringLiteral("FW ") + fr + no + no;
    case 2:
        return s_opt + no + no + QStringLiteral("PW ") + pr;
    default:
        return s_opt;
    }
}

QString Serial_Port_Argument(const QString& port_text)
{
    const QString port = port_text.trimmed();
    // A text with a slash is taken as a path already and left alone; " ttyUSB0 " becomes
    // "/dev/ttyUSB0".
    if (port.isEmpty() || port.contains(QLatin1Char('/')))
        return port;
    return QStringLiteral("/dev/") + port;
}

QStringList Serial_Update_Arguments(const QString& port_text, int index, bool read_back,
                                    const QString& firmware_path, const QString& image_path)
{
    QStringList args{Serial_Port_Argument(port_text)};
    QString codes = Update_Options(QString(), index, read_back);
    // Four placeholders keep the two file paths at positions 5 and 6.
    if (codes.isEmpty()) // no operation chosen: the updater then has nothing to write
        codes = QStringLiteral("NO NO NO NO ");
    // Without the trim, the trailing blank would split off an empty extra argument and shift the
    // paths.
    args += codes.trimmed().split(QLatin1Char(' '));
    args << firmware_path << image_path;
    return args;
}

namespace {

QString Quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

bool Needs_Quotes(const QString& text)
{
    // An empty argument needs quotes too, or it would vanish when the line is split again.
    return text.isEmpty() || text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('"'))
           || text.contains(QLatin1Char('\\'));
}

} // namespace

QString Serial_Update_Command_Line(const QStringList& arguments)
{
    QStringList pieces;
    for (int i = 0; i < arguments.size(); ++i) {
        const bool path = i >= 5; // the two file paths are always quoted
        pieces << (path || Needs_Quotes(arguments[i]) ? Quoted(arguments[i]) : arguments[i]);
    }
    return pieces.join(QLatin1Char(' '));
}

QStringList Split_Command_Line(const QString& text)
{
    QStringList out;
    QString current;
    bool in_quotes = false;
    bool have_arg = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash escapes the next character only inside quotes; outside them, or as the last
        // character, it is kept as it is.
        if (in_quotes && c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += text[++i];
        } else if (c == QLatin1Char('"')) {
            in_quotes = !in_quotes;
            // Marks an argument as begun even if nothing stands between the quotes, so "" yields
            // an empty argument while a run of blanks yields none.
            have_arg = true;
        } else if (c == QLatin1Char(' ') && !in_quotes) {
            if (have_arg)
                out << current;
            current.clear();
            have_arg = false;
        } else {
            current += c;
            have_arg = true;
        }
    }
    if (have_arg)
        out << current;
    return out;
}
