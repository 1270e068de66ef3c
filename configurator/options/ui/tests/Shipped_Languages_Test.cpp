// The language files shipped in the portable folder's LANGUAGE: each
// translation sets every entry that a window of the program shows, keeps
// the blanks and placeholders of its entries, and has its flag.
#include "Flag_Picture.h"
#include "Lang_List.h"
#include "Test_Paths.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The path ends without a slash, so callers put "/" before a file name themselves.
QString Shipped_Dir()
{
    return Portable_Dir() + QStringLiteral("/LANGUAGE");
}

// The indices that some window of the configurator shows.
QList<int> Shown_Indices()
{
    // Both ends of a range count: add(0, 20) gives 21 indices and add(26, 26) just one. An index
    // in a gap, such as 21 or 25, may be missing from a translation without failing the test.
    QList<int> shown;
    auto add = [&shown](int from, int to) {
        for (int i = from; i <= to; ++i)
            shown << i;
    };
    add(0, 20), add(22, 24), add(26, 26);
    add(100, 110), add(200, 207), add(300, 321);
    add(400, 463), add(470, 472), add(492, 509), add(516, 524);
    add(1000, 1003), add(1006, 1006), add(1014, 1024), add(1032, 1037);
    add(1120, 1136);
    add(1150, 1157), add(1160, 1165);
    add(1140, 1141);
    return shown;
}

QByteArray Read_All(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file; the caller asserts
    // against both.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Shipped_Translation : public testing::TestWithParam<const char*>
{};

TEST_P(Shipped_Translation, Sets_Every_Shown_Entry)
{
    const QString language = QString::fromLatin1(GetParam());
    const QByteArray bytes = Read_All(Shipped_Dir() + "/" + language + ".lng");
    ASSERT_FALSE(bytes.isEmpty());

    // The indices come from the file's own lines, not from Texts: loaded over the English
    // defaults, a missing entry would simply show its English text.
    QSet<int> set;
    for (const QString& line : Decode_Language_Bytes(bytes).split(QLatin1Char('\n'))) {
        if (const auto entry = Parse_Language_Line(line))
            set.insert(entry->Index);
    }
    for (int index : Shown_Indices())
        EXPECT_TRUE(set.contains(index)) << language.toStdString() << " lacks entry " << index;

    Reset_Application_State();
    Language_Dir = Shipped_Dir();
    Language = language;
    Load_Language();
    EXPECT_EQ(Language, language);
    Load_Default_Texts();
    // A copy is needed because the next load writes the translation into the same global table.
    const QStringList english = Texts;
    Load_Language_File(Shipped_Dir() + "/" + language + ".lng");
    // These entries must agree with English on a closing blank, as something may be appended to
    // them: "Gewählte Sprache : " without its blank would run into the language name.
    for (int index : {9, 11, 304, 305, 306, 317, 1141, 1161, 1162})
        EXPECT_EQ(Texts[index].endsWith(' '), english[index].endsWith(' ')) << index;
    for (int index : {518, 521})
        EXPECT_TRUE(Texts[index].contains("%s")) << index;
    // Our own messages fill in names and numbers at their placeholders.
    for (int index : {1120, 1121, 1122, 1123, 1130, 1131, 1132, 1135})
        for (const char* mark : {"%1", "%2"})
            EXPECT_EQ(Texts[index].contains(mark), english[index].contains(mark)) << index << mark;
    // The count matters here, since contains() would still pass with one of the two placeholders
    // lost.
    EXPECT_EQ(Texts[1140].count("%s"), 2);
    EXPECT_NE(Texts[300], english[300]);

    EXPECT_FALSE(Load_Flag_Picture({Shipped_Dir() + "/" + language + ".bmp"}).isNull());
    Reset_Application_State();
    Load_Default_Texts();
}

// Each name is the base name of both the .lng and the .bmp file. A further translation is tested
// only once it is added here.
INSTANTIATE_TEST_SUITE_P(Languages, Shipped_Translation, testing::Values("Italiano", "Deutsch"));

TEST(Shipped_Languages, Both_Encodings_Decode_To_The_Same_Accents)
{
    const QByteArray italiano = Read_All(Shipped_Dir() + "/Italiano.lng");
    const QByteArray deutsch = Read_All(Shipped_Dir() + "/Deutsch.lng");
    EXPECT_TRUE(italiano.startsWith("\xEF\xBB\xBF")) << "UTF-8 with byte-order mark";
    EXPECT_FALSE(deutsch.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(deutsch.contains('\xB6')) << "blank-keeping marks as Windows-1252";

    Load_Default_Texts();
    Load_Language_File(Shipped_Dir() + "/Deutsch.lng");
    // The ß tells the encodings apart: one byte, DF, in Windows-1252 but two, C3 9F, in UTF-8. The
    // è of the Italian text below is likewise C3 A8 in its file.
    EXPECT_EQ(Texts[14], QStringLiteral("Konfigurator schließen"));
    EXPECT_EQ(Texts[304], QStringLiteral("Gewählte Sprache : "));
    Load_Language_File(Shipped_Dir() + "/Italiano.lng");
    EXPECT_EQ(Texts[105], QStringLiteral("Errore! Il nome del progetto non è valido"));
    Load_Default_Texts();
}

TEST(Shipped_Languages, All_Three_Offered_With_Flags_And_A_Default)
{
    // The list keeps the .lng ending and is compared in order, so sorting is tested too.
    EXPECT_EQ(Create_Lang_List(Shipped_Dir()), QStringList({"Deutsch.lng", "English.lng", "Italiano.lng"}));
    EXPECT_FALSE(Load_Flag_Picture({Shipped_Dir() + "/DefaultFlag.bmp"}).isNull());
    EXPECT_FALSE(Load_Flag_Picture({Shipped_Dir() + "/English.bmp"}).isNull());
}

} // namespace
