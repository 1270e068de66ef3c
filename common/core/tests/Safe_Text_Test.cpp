/*
 * Checks how text from outside is made fit to show: control and direction characters become
 * visible escapes for a terminal, and long text is cut for a terminal and for JSON alike. Tables
 * and loops feed Safe_Text and compare the whole result.
 */
#include "Safe_Text.h"

#include <gtest/gtest.h>

TEST(Safe_Text, Escapes_What_Would_Steer_A_Terminal_And_Cuts_Long_Text)
{
    struct Case
    {
        const char* Name;
        // The row with a NUL passes its length of 7 units, since fromUtf16 would otherwise end the
        // text at the NUL.
        QString Text;
        Safe_Text_For Where;
        QString Shown;
    } cases[] = {
        {"plain text stays", QStringLiteral("Port_0_Baud"), Safe_Text_For::Terminal,
         QStringLiteral("Port_0_Baud")},
        {"title and clear-screen sequences", QStringLiteral("\x1b]0;owned\x07\x1b[2J"),
         Safe_Text_For::Terminal, QStringLiteral("\\x1b]0;owned\\x07\\x1b[2J")},
        {"NUL, line feed, DEL and a C1 control", QString::fromUtf16(u"a\0b\nc\x7f\x9b", 7),
         Safe_Text_For::Terminal, QStringLiteral("a\\x00b\\x0ac\\x7f\\x9b")},
        {"a bidirectional override", QString::fromUtf16(u"abc\u202Efed"), Safe_Text_For::Terminal,
         QStringLiteral("abc\\u202efed")},
        {"letters beyond ASCII stay", QString::fromUtf16(u"K\u00f6ln"), Safe_Text_For::Terminal,
         QString::fromUtf16(u"K\u00f6ln")},
        {"JSON keeps control characters for its writer", QStringLiteral("\x1b[2J"), Safe_Text_For::Json,
         QStringLiteral("\x1b[2J")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Safe_Text(c.Text, c.Where), c.Shown) << c.Name;
}

TEST(Safe_Text, A_Long_Text_Is_Cut_With_A_Note_Of_Its_Length)
{
    const QString ten_megabytes(10 * 1024 * 1024, QLatin1Char('k'));
    for (const Safe_Text_For where : {Safe_Text_For::Terminal, Safe_Text_For::Json}) {
        const QString shown = Safe_Text(ten_megabytes, where);
        // The note comes on top of the kept characters and gives the full length, 10 * 1024 * 1024
        // = 10485760.
        EXPECT_EQ(shown, QString(Safe_Text_Chars, QLatin1Char('k')) + "... (10485760 characters in all)");
    }
    // A text of exactly the limit is not cut and gets no note.
    EXPECT_EQ(Safe_Text(QString(Safe_Text_Chars, QLatin1Char('k'))),
              QString(Safe_Text_Chars, QLatin1Char('k')));
}
