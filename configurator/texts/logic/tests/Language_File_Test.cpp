// Language files: the line grammar, the decoding, whole files and the
// choice of the file for the current language.
#include "Print_QString.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The expected texts are written as UTF-8 literals; this makes them comparable with the decoded
// ones.
QString U8(const char* text)
{
    return QString::fromUtf8(text);
}

// The assertions end this helper alone, not the test that calls it. The file is closed on return,
// so its bytes are written out before a loader opens it.
void Write_File(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// One row of the grammar table. A negative Index means that the line must give no entry, and Text
// is then not looked at.
struct Line_Case
{
    const char* Name;
    const char* Line; // UTF-8
    int Index;        // -1: the line sets nothing
    const char* Text; // UTF-8
};

// Each row pins one rule of Parse_Language_Line. The rows with pilcrows show the order of its
// steps: the comment goes first, then the outer blanks, then the marks, so blanks inside the marks
// survive.
const Line_Case Line_Cases[] = {
    {"blank before equals", "STR15 = Hello", 15, "Hello"},
    {"index against equals keeps all digits", "STR15=Hello", 15, "Hello"},
    {"blanks around index", "STR 15   =Hello", 15, "Hello"},
    {"single digit against equals", "STR7=x", 7, "x"},
    {"first and last index", "STR0 = First", 0, "First"},
    {"last index", "STR1199 = Last", 1199, "Last"},
    {"index past the table", "STR1200 = x", -1, ""},
    {"negative index", "STR-1 = x", -1, ""},
    {"index not a number", "STRx = y", -1, ""},
    {"index with letters", "STR15a = y", -1, ""},
    {"no index", "STR = y", -1, ""},
    {"no equals", "STR15 Hello", -1, ""},
    {"small letters", "str15 = Hello", -1, ""},
    {"mixed letters", "Str15 = Hello", -1, ""},
    {"comment line", "; STR15 = Hello", -1, ""},
    {"empty line", "", -1, ""},
    {"leading blanks and tabs", "   \tSTR9 = Text", 9, "Text"},
    {"carriage return and blanks at the end", "STR9 = Text  \r", 9, "Text"},
    {"text keeps later equals signs", "STR9 = a = b", 9, "a = b"},
    {"nothing after equals", "STR9 =", -1, ""},
    {"only blanks after equals", "STR9 =    ", -1, ""},
    {"only a comment", "STR9 = /#/ note", -1, ""},
    {"text then comment", "STR9 = Text   /#/ note", 9, "Text"},
    {"comment mark against text", "STR9 = Text/#/", 9, "Text"},
    {"marks keep blanks", "STR9 = ¶ Text ¶", 9, " Text "},
    {"rest after closing mark dropped", "STR9 = ¶ Text ¶ dropped", 9, " Text "},
    {"opening mark only", "STR9 = ¶ Text", 9, " Text"},
    {"two marks give an empty entry", "STR9 = ¶¶", 9, ""},
    {"mark inside text is kept", "STR9 = A¶B", 9, "A¶B"},
    {"comment cut before the marks", "STR9 = ¶ a /#/ b ¶", 9, " a"},
    {"trailing blank trimmed without marks", "STR9 = Opened : ", 9, "Opened :"},
    {"non-ASCII text", "STR9 = Konfiguration geöffnet", 9, "Konfiguration geöffnet"},
};

class Language_Line : public ::testing::TestWithParam<Line_Case>
{};

} // namespace

TEST_P(Language_Line, Sets_The_Entry_It_Names_Or_Nothing)
{
    Texts_Count = 1200;
    const Line_Case& c = GetParam();
    const auto entry = Parse_Language_Line(U8(c.Line));
    if (c.Index < 0) {
        // The message is evaluated only when the check fails, that is when there is an entry, so
        // reading through it is valid here.
        EXPECT_FALSE(entry.has_value()) << entry->Index << " " << qPrintable(entry->Text);
        return;
    }
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->Index, c.Index);
    EXPECT_EQ(entry->Text, U8(c.Text));
}

// GoogleTest accepts only letters, digits and underscores in these names, so "blank before equals"
// becomes "blank_before_equals". The names must also be unique, so two rows may not differ in
// punctuation alone.
INSTANTIATE_TEST_SUITE_P(Cases, Language_Line, ::testing::ValuesIn(Line_Cases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// The UTF-16 rows give their length explicitly because the bytes contain zeros, at which a plain
// string constructor would stop: 2 bytes of mark and 6 of text make 8. The row of 5 bytes has one
// full unit after its mark, and the last byte is left over.
TEST(Language_Decoding, Byte_Order_Marks_And_Windows_1252)
{
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {"UTF-8 mark",
         QByteArray("\xEF\xBB\xBF"
                    "STR9 = \xC2\xB6\xC3\xA9\xE2\x82\xAC"),
         U8("STR9 = ¶é€")},
        {"UTF-16 LE mark",
         QByteArray("\xFF\xFE"
                    "A\0\xB6\0\xAC\x20",
                    8),
         U8("A¶€")},
        {"UTF-16 BE mark",
         QByteArray("\xFE\xFF"
                    "\0A\0\xB6\x20\xAC",
                    8),
         U8("A¶€")},
        {"UTF-16 odd last byte dropped",
         QByteArray("\xFF\xFE"
                    "A\0B",
                    5),
         U8("A")},
        {"no mark: Windows-1252", QByteArray("\xB6\xE9\x80\x9F\x81 A"), U8("¶é€Ÿ\u0081 A")},
        {"no mark: UTF-8 bytes read as Windows-1252", QByteArray("\xC3\xA9"), U8("Ã©")},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode_Language_Bytes(c.Bytes), c.Text) << c.Name;
}

// Gives each test an empty language folder of its own and a snapshot of the built-in texts to
// compare with.
class Language_Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Reset_Application_State();
        // Set after the reset, so that the reset cannot undo it; Load_Language then looks in the
        // temporary folder first.
        Language_Dir = Folder.path();
        Load_Default_Texts();
        Defaults = Texts;
    }
    QString Path(const QString& name) const { return Folder.filePath(name); }

    QTemporaryDir Folder;
    QStringList Defaults;
};

// The lines end in CR LF, LF, a lone CR and, for the last one, the end of the file. Entry 1 is set
// twice and the later text must win.
TEST_F(Language_Files, Whole_File_Any_Line_Ends_Later_Lines_Win)
{
    Write_File(Path("Test.lng"), "[Language file]\r\n"
                                 "STR0 = Anfang\r\n"
                                 "STR1 = Schritt 1\n"
                                 "STR2 = Schritt 2\r"
                                 "STR1 = Schritt eins\r\n"
                                 "STR11 = \xB6Offen: \xB6\r\n"
                                 "STR12 =   /#/ leer\r\n"
                                 "STR1199 = Ende");
    Load_Language_File(Path("Test.lng"));
    ASSERT_EQ(Texts.size(), 1200);
    EXPECT_EQ(Texts[0], U8("Anfang"));
    EXPECT_EQ(Texts[1], U8("Schritt eins"));
    EXPECT_EQ(Texts[2], U8("Schritt 2"));
    EXPECT_EQ(Texts[11], U8("Offen: "));
    // Its line holds nothing but a comment, so the built-in text stays rather than being blanked.
    EXPECT_EQ(Texts[12], Defaults[12]);
    EXPECT_EQ(Texts[1199], U8("Ende"));
    EXPECT_EQ(Texts[3], Defaults[3]);
}

TEST_F(Language_Files, Each_Byte_Order_Mark_Gives_The_Same_Entries)
{
    const QString content = U8("STR9 = ¶Keine Konfiguration geöffnet ¶\r\nSTR18 = Fehler €\r\n");
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    // Splits each UTF-16 unit into its two bytes by hand. The euro sign, 0x20AC, goes out as AC 20
    // in little-endian and as 20 AC in big-endian order.
    for (QChar c : content) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    // The Windows-1252 literal is broken after \xF6 because a hex escape takes in all hex digits
    // that follow, and the next letters are "ff".
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } files[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + content.toUtf8()},
        {"UTF-16 LE", utf16le},
        {"UTF-16 BE", utf16be},
        {"Windows-1252", "STR9 = \xB6Keine Konfiguration ge\xF6"
                         "ffnet \xB6\r\nSTR18 = Fehler \x80\r\n"},
    };
    for (const auto& f : files) {
        // Without fresh defaults, an encoding that set nothing would still pass on the texts left
        // by the file before it.
        Load_Default_Texts();
        Write_File(Path("Mark.lng"), f.Bytes);
        Load_Language_File(Path("Mark.lng"));
        EXPECT_EQ(Texts[9], U8("Keine Konfiguration geöffnet ")) << f.Name;
        EXPECT_EQ(Texts[18], U8("Fehler €")) << f.Name;
    }
}

// Load_Language_File reports no result, so the unchanged table is the evidence that nothing was
// applied.
TEST_F(Language_Files, Files_Without_Entries_Or_Unreadable_Keep_The_Defaults)
{
    Write_File(Path("Empty.lng"), "");
    Write_File(Path("Comments.lng"), "; comment\r\n[Header]\r\nstr9 = x\r\n\r\n");
    // A fixed pattern that holds no entry: 7919 = 31 * 251 + 138, so each byte is 138 more than
    // the last, modulo 251. After 'S' (83) comes 221, not 'T' (84), and "STR" cannot occur.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 7919) % 251));
    Write_File(Path("Binary.lng"), binary);
    // The file starts with a valid entry line, so entry 9 would change if the size limit did not
    // stop the reading. One byte over the limit is enough.
    QFile huge(Path("Huge.lng"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("STR9 = too big\r\n");
    ASSERT_TRUE(huge.resize(Max_Language_File_Size + 1)); // sparse: no disk used
    huge.close();

    // The defaults are not reloaded between the names, so a change made by one file would also
    // fail the names after it.
    for (const char* name : {"Empty.lng", "Comments.lng", "Binary.lng", "Huge.lng", "Missing.lng", ""}) {
        Load_Language_File(Path(name)); // "" names the folder itself
        EXPECT_EQ(Texts, Defaults) << name;
    }
}

TEST_F(Language_Files, Many_Lines_And_Very_Long_Lines_Load_Quickly)
{
    QByteArray many;
    // The indices run from 0 to 1299, so the lines for 1200 and above must be skipped without harm
    // to the others.
    for (int i = 0; i < 100000; ++i)
        many += "STR" + QByteArray::number(i % 1300) + " = Text " + QByteArray::number(i) + "\r\n";
    Write_File(Path("Many.lng"), many);
    // Entry 6 gets a text made of equals signs alone: only the first one in the line separates,
    // and the rest must be kept.
    const QByteArray long_text(1024 * 1024, 'x');
    Write_File(Path("Long.lng"),
               "STR5 = " + long_text + "\r\nSTR6 = " + QByteArray(1024 * 1024, '=') + "\r\n");

    QElapsedTimer timer;
    timer.start();
    Load_Language_File(Path("Many.lng"));
    Load_Language_File(Path("Long.lng"));
    EXPECT_LT(timer.elapsed(), 20000); // only catches a hang; typical time is recorded in the report

    EXPECT_EQ(Texts[1199], U8("Text 99999")); // the last line for 1199
    // The last full round of 1300 starts at 76 * 1300 = 98800, so index 100 is last set at i =
    // 98900 and index 1199 at i = 99999.
    EXPECT_EQ(Texts[100], U8("Text 98900"));
    EXPECT_EQ(Texts[5], QString::fromLatin1(long_text));
    EXPECT_EQ(Texts[6], QString(1024 * 1024, u'='));
}

// With a file for the chosen name, Language must stay as it was set; it is rewritten only on the
// fallback path.
TEST_F(Language_Files, Load_Language_Uses_The_File_Of_Language)
{
    Write_File(Path("Deutsch.lng"), "STR9 = Keine Konfiguration\r\nSTR0 = Anfang\r\n");
    Language = QStringLiteral("Deutsch");
    Load_Language();
    EXPECT_EQ(Language, U8("Deutsch"));
    EXPECT_EQ(Texts[9], U8("Keine Konfiguration"));
    EXPECT_EQ(Texts[0], U8("Anfang"));
}

// The second file sets entry 0 alone, so entry 9 shows whether Load_Language went back to the
// defaults before applying it.
TEST_F(Language_Files, Switching_Language_Leaves_No_Texts_Behind)
{
    Write_File(Path("Deutsch.lng"), "STR9 = Keine Konfiguration\r\nSTR0 = Anfang\r\n");
    Write_File(Path("Italiano.lng"), "STR0 = Inizio\r\n");
    Language = QStringLiteral("Deutsch");
    Load_Language();
    Language = QStringLiteral("Italiano");
    Load_Language();
    EXPECT_EQ(Texts[0], U8("Inizio"));
    EXPECT_EQ(Texts[9], U8("None Configuration Opened "));
}

TEST_F(Language_Files, Missing_Language_Falls_Back_To_English)
{
    // The names fail at different points: "Klingon" has no file, the empty name and the one with a
    // slash are refused before a path is built, and "Folder" leads to a directory.
    const struct
    {
        const char* Name;
        const char* Language;
    } cases[] = {
        {"missing file", "Klingon"},
        {"empty name", ""},
        {"name with a folder", "../Deutsch"},
        {"name of a folder", "Folder"},
    };
    ASSERT_TRUE(QDir(Folder.path()).mkdir("Folder.lng"));
    // This is the path that an empty name would give. If the name were not refused, "hidden" would
    // appear in entry 0.
    Write_File(Path(".lng"), "STR0 = hidden\r\n");

    for (const auto& c : cases) {
        Language = U8(c.Language);
        Load_Language();
        EXPECT_EQ(Language, U8("English")) << c.Name;
        EXPECT_EQ(Texts, Defaults) << c.Name; // no English.lng: built-in texts
    }

    // Written only now, because the loop above expects the built-in texts when no English file
    // exists.
    Write_File(Path("English.lng"), "STR0 = Start\r\n");
    Language = QStringLiteral("Klingon");
    Load_Language();
    EXPECT_EQ(Language, U8("English"));
    EXPECT_EQ(Texts[0], U8("Start"));
}
