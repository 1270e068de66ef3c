/*
 * Walks the bytes of a JSON text once, from left to right, and stops at the first repeated key or
 * the first number not written as a whole one. A stack of scopes follows the nesting, so the same
 * key may stand in two different objects. Strings are jumped over in one step, which keeps braces
 * and digits inside them from being read as structure or numbers.
 */
#include "Config_Json_Scan.h"
#include "Safe_Text.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <vector>

namespace {

bool Is_Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the string literal that starts at `from` (its opening quote).
qsizetype String_End(const QByteArray& text, qsizetype from)
{
    qsizetype i = from + 1;
    // A backslash takes the next character with it, so the escaped quote in "a\"b" does not end
    // the literal. The result is the position just past the closing quote.
    while (i < text.size() && text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
    return i + 1;
}

// The text a string literal stands for, escapes resolved ("\u0061" is "a").
QString Decoded(const QByteArray& literal)
{
    return QJsonDocument::fromJson('[' + literal + ']').array().at(0).toString();
}

bool Followed_By_Colon(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && Is_Blank(text[at]))
        ++at;
    return at < text.size() && text[at] == ':';
}

struct Scope
{
    bool Object;
    QSet<QString> Keys;
};

} // namespace

Result<> Check_Json_Keys_And_Numbers(const QByteArray& text)
{
    std::vector<Scope> scopes;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            scopes.push_back(Scope{c == '{', {}});
            ++i;
        } else if (c == '}' || c == ']') {
            if (!scopes.empty())
                scopes.pop_back();
            ++i;
        } else if (c == '"') {
            const qsizetype end = String_End(text, i);
            // A string in an object is a key when a colon follows it: in {"a": "a"} the second one
            // is a value and is not recorded.
            if (!scopes.empty() && scopes.back().Object && Followed_By_Colon(text, end)) {
                const QString key = Decoded(text.mid(i, end - i));
                if (scopes.back().Keys.contains(key))
                    return Fail(
                        QStringLiteral("the key \"%1\" is given twice in one object").arg(Safe_Text(key)));
                scopes.back().Keys.insert(key);
            }
            i = end;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i;
            while (i < text.size() && QByteArrayView("+-.eE0123456789").contains(text[i]))
                ++i;
            const QByteArray number = text.mid(start, i - start);
            if (number.contains('.') || number.contains('e') || number.contains('E'))
                return Fail(QStringLiteral("%1 is not a whole number as written; write it without a fraction "
                                           "or an exponent")
                                .arg(Safe_Text(QString::fromLatin1(number))));
        } else {
            ++i;
        }
    }
    return {};
}
