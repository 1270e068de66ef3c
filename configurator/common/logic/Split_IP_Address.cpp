#include "Split_IP_Address.h"

#include <array>
#include <limits>

namespace {

// Blanks are the space and the control characters below it.
bool Is_Blank(QChar c)
{
    return c.unicode() <= 0x20;
}

QString Trim_Blanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && Is_Blank(text.at(first)))
        ++first;
    while (last > first && Is_Blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// A decimal integer with an optional sign; anything else (letters, an
// empty text, a value past the integer range) is not a number and counts
// as 1000, which no octet may be.
int Octet_Value(const QString& text)
{
    constexpr int Not_A_Number = 1000;
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
        negative = text.at(pos) == u'-';
        ++pos;
    }
    if (pos == text.size())
        return Not_A_Number;
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text.at(pos).unicode();
        if (c < u'0' || c > u'9')
            return Not_A_Number;
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<int>::max())
            return Not_A_Number;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

bool Split_IP_Address(const QString& Address, QString& IP1, QString& IP2, QString& IP3, QString& IP4)
{
    std::array<QString*, 3> leading = {&IP1, &IP2, &IP3};
    QString rest = Trim_Blanks(Address);
    for (QString* octet : leading) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        *octet = Trim_Blanks(rest.left(dot));
        rest = Trim_Blanks(rest.mid(dot + 1));
    }
    IP4 = rest;
    for (const QString* octet : {&IP1, &IP2, &IP3, &IP4}) {
        const int value = Octet_Value(*octet);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}
