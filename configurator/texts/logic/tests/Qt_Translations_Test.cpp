// Qt's own texts follow the language chosen for the text table.
#include "Qt_Translations.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Looks the text up as Qt does, by context and source text. With no catalogue installed the source
// text comes back, so "&Yes" stands for built-in English.
QString Yes_Text()
{
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

QString Cancel_Text()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// Covers own and English names, any case and outer blanks. "De" gives nothing because a code is
// not a name.
TEST(Qt_Translations, Language_Names_Map_To_Locale_Codes)
{
    const struct
    {
        const char* Name;
        const char* Code;
    } cases[] = {
        {"Italiano", "it"},
        {"Deutsch", "de"},
        {"English", "en"},
        {"ITALIANO", "it"},
        {"german", "de"},
        {" Deutsch ", "de"},
        {"Fran\xC3\xA7"
         "ais",
         "fr"},
        {"Spanish", "es"},
        {"Klingonisch", ""},
        {"", ""},
        {"De", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Locale_Of_Language(QString::fromUtf8(c.Name)), QString::fromLatin1(c.Code)) << c.Name;
}

// The installed translator outlasts a single test, so each test ends by choosing English, which
// removes it even after a failed assertion.
class Qt_Translations_Install : public testing::Test
{
protected:
    void TearDown() override { (void)Install_Qt_Translations(QStringLiteral("English")); }
};

// Uses the default folder, so the Italian and German catalogues of Qt must be installed on the
// machine running the test.
TEST_F(Qt_Translations_Install, Standard_Buttons_Follow_Each_Language_Change)
{
    ASSERT_EQ(Yes_Text(), QStringLiteral("&Yes"));

    const Result<QString> italian = Install_Qt_Translations(QStringLiteral("Italiano"));
    ASSERT_TRUE(italian.Is_Ok()) << italian.Error_Message().toStdString();
    EXPECT_TRUE(italian.Value().endsWith(QStringLiteral("qtbase_it.qm"))) << italian.Value().toStdString();
    EXPECT_EQ(Yes_Text(), QStringLiteral("&Sì"));
    EXPECT_EQ(Cancel_Text(), QStringLiteral("Annulla"));

    // A second language replaces the first rather than stacking on it.
    ASSERT_TRUE(Install_Qt_Translations(QStringLiteral("Deutsch")).Is_Ok());
    EXPECT_EQ(Yes_Text(), QStringLiteral("&Ja"));
    EXPECT_EQ(Cancel_Text(), QStringLiteral("Abbrechen"));

    const Result<QString> english = Install_Qt_Translations(QStringLiteral("English"));
    ASSERT_TRUE(english.Is_Ok());
    // English loads no file, which is a success with an empty value, not a failure.
    EXPECT_TRUE(english.Value().isEmpty());
    EXPECT_EQ(Yes_Text(), QStringLiteral("&Yes"));
}

// German is installed first; otherwise the English text at the end would prove nothing about the
// unknown name.
TEST_F(Qt_Translations_Install, Unknown_Language_Leaves_English)
{
    ASSERT_TRUE(Install_Qt_Translations(QStringLiteral("Deutsch")).Is_Ok());
    const Result<QString> unknown = Install_Qt_Translations(QStringLiteral("Klingonisch"));
    ASSERT_TRUE(unknown.Is_Ok());
    EXPECT_EQ(Yes_Text(), QStringLiteral("&Yes"));
}

// German loads from the system folder, then Italian is sought in an empty one. The call must fail,
// name folder and file in its message, and still have removed German.
TEST_F(Qt_Translations_Install, Missing_Catalogue_Is_Reported_And_Drops_The_Previous_Language)
{
    QTemporaryDir empty;
    ASSERT_TRUE(Install_Qt_Translations(QStringLiteral("Deutsch")).Is_Ok());
    const Result<QString> result = Install_Qt_Translations(QStringLiteral("Italiano"), empty.path());
    ASSERT_FALSE(result.Is_Ok());
    EXPECT_TRUE(result.Error_Message().startsWith(empty.path() + ':'))
        << result.Error_Message().toStdString();
    EXPECT_TRUE(result.Error_Message().contains(QStringLiteral("qtbase_it.qm")));
    EXPECT_EQ(Yes_Text(), QStringLiteral("&Yes"));
}

} // namespace
