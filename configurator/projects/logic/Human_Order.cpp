#include "Human_Order.h"

#include <algorithm>

namespace {

bool Is_Ascii_Digit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The letter under its accents and case: "Ä" and "a" compare alike.
char32_t Base_Letter(QChar c)
{
    const QString decomposition = c.decomposition();
    if (c.decompositionTag() == QChar::Canonical && !decomposition.isEmpty())
        c = decomposition.at(0);
    return c.toCaseFolded().unicode();
}

// The run of digits that starts at pos, without its leading zeros.
QStringView Digit_Run(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && text.at(pos) == u'0' && pos + 1 < text.size()
           && Is_Ascii_Digit(text.at(pos + 1)))
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && Is_Ascii_Digit(text.at(pos)))
        ++pos;
    return QStringView(text).mid(start, pos - start);
}

// Negative, zero or positive as a sorts before, alike or after b.
int Compare_Numbers(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int Compare_Primary(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (Is_Ascii_Digit(a.at(i)) && Is_Ascii_Digit(b.at(j))) {
            const int numbers = Compare_Numbers(Digit_Run(a, i), Digit_Run(b, j));
            if (numbers != 0)
                return numbers;
            continue;
        }
        const char32_t left = Base_Letter(a.at(i++));
        const char32_t right = Base_Letter(b.at(j++));
        if (left != right)
            return left < right ? -1 : 1;
    }
    // The shorter name, the other's beginning, comes first.
    return (i < a.size()) - (j < b.size());
}

} // namespace

bool Human_Less(const QString& a, const QString& b)
{
    const int primary = Compare_Primary(a, b);
    if (primary != 0)
        return primary < 0;
    return a < b;
}

void Sort_In_Human_Order(QStringList& names)
{
    std::sort(names.begin(), names.end(), Human_Less);
}
