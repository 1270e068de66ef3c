/*
 * Cuts outside text first and escapes it second, so a result for a terminal can be longer than the
 * limit.
 */
#include "Safe_Text.h"

bool Is_Unsafe_Char(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
        return true;
    // Separators that end a line, and the controls that reorder what a
    // terminal shows around them.
    return u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

namespace {

QString Escaped(QChar c)
{
    const int u = c.unicode();
    return u <= 0xFF ? QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'))
                     : QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
}

} // namespace

QString Safe_Text(const QString& text, Safe_Text_For where, int max_chars)
{
    const QString kept = text.left(max_chars);
    QString shown;
    if (where == Safe_Text_For::Json) {
        shown = kept;
    } else {
        shown.reserve(kept.size());
        // Units are tested one by one; both halves of a surrogate pair pass unchanged.
        for (const QChar c : kept)
            shown += Is_Unsafe_Char(c) ? Escaped(c) : QString(c);
    }
    if (text.size() > max_chars)
        shown += QStringLiteral("... (%1 characters in all)").arg(text.size());
    return shown;
}
