/*
 * Reads the language files of a folder into a sorted list of names, does the page arithmetic over
 * that list, and joins the texts and paths shown for a language. The functions keep no state of
 * their own; the joined texts come from the shared table Texts, so they follow whatever language
 * is loaded at the time of the call.
 */
#include "Lang_List.h"

#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString Lng_Ending = QStringLiteral(".lng");

bool Has_Write_Bit(const QFileInfo& file)
{
    return file.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

} // namespace

QStringList Create_Lang_List(const QString& language_dir)
{
    const QDir dir(language_dir);
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    QStringList names;
    for (const QFileInfo& file : files) {
        // QDir::System also brings pipes, devices and dangling links: only a
        // regular file (or a link to one) can be loaded as a language.
        if (file.fileName().endsWith(Lng_Ending, Qt::CaseSensitive) && file.isFile() && Has_Write_Bit(file))
            names.append(file.fileName());
    }
    // Names that differ only in case compare equal here, and the stable sort leaves them in the
    // order of the folder listing.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString Lang_Name(const QString& file_name)
{
    // Cuts four characters unchecked, so the name must end in ".lng", as the names from
    // Create_Lang_List do.
    return file_name.left(file_name.size() - 4);
}

int Lang_Page_Count(int languages)
{
    return (languages + Langs_Per_Page - 1) / Langs_Per_Page;
}

int Lang_Slots_On_Page(int languages, int page)
{
    // Page 2 of 7 languages gives 7 - 6 = 1; page 4 of 13 gives 13 - 18 = -5, raised to 0.
    return std::clamp(languages - Langs_Per_Page * (page - 1), 0, Langs_Per_Page);
}

QStringList Flag_Picture_Candidates(const QString& language_dir, const QString& language)
{
    return {language_dir + QLatin1Char('/') + language + QStringLiteral(".bmp"),
            language_dir + QStringLiteral("/DefaultFlag.bmp")};
}

QString Lang_Page_Label(int page, int pages)
{
    return Texts.value(305) + QString::number(page) + Texts.value(306) + QString::number(pages);
}

QString Lang_Change_Question(const QString& from, const QString& to)
{
    return Texts.value(316) + from + Texts.value(317) + to + Texts.value(318);
}
