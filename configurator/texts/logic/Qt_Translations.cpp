/*
 * Keeps at most one Qt translator of its own installed and swaps it when the language changes. The
 * language name is resolved to a code by scanning Qt's list of languages, and the code selects the
 * catalogue to load. The pointer to the installed translator outlives the call, so that the next
 * call can take it out.
 */
#include "Qt_Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// The catalogue in use; owned by the application object.
QPointer<QTranslator> Installed;

// An empty b never matches, as QLocale can lack an own name for a language.
bool Same_Name(const QString& a, const QString& b)
{
    return !b.isEmpty() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Deleting the translator clears the QPointer, so a second call stops at the check.
void Remove_Installed()
{
    if (!Installed)
        return;
    QCoreApplication::removeTranslator(Installed);
    delete Installed;
}

} // namespace

QString Locale_Of_Language(const QString& language)
{
    const QString name = language.trimmed();
    if (name.isEmpty())
        return QString();
    // English names are tried for all languages before any own name.
    for (int i = QLocale::AnyLanguage + 1; i <= QLocale::LastLanguage; ++i) {
        const auto candidate = static_cast<QLocale::Language>(i);
        if (Same_Name(name, QLocale::languageToString(candidate)))
            return QLocale::languageToCode(candidate);
    }
    // Own names ("Deutsch", "italiano") come from the locale data; a
    // language without data falls back to another locale, which is skipped.
    for (int i = QLocale::AnyLanguage + 1; i <= QLocale::LastLanguage; ++i) {
        const auto candidate = static_cast<QLocale::Language>(i);
        const QLocale locale(candidate);
        if (locale.language() == candidate && Same_Name(name, locale.nativeLanguageName()))
            return QLocale::languageToCode(candidate);
    }
    return QString();
}

QString Qt_Translations_Folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

Result<QString> Install_Qt_Translations(const QString& language, const QString& folder)
{
    // Done before anything can return, so that English, an unknown name and a missing catalogue
    // all end with the built-in texts.
    Remove_Installed();
    const QString code = Locale_Of_Language(language);
    if (code.isEmpty() || code == QLatin1String("en"))
        return QString();
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return Fail(QStringLiteral("%1: Qt's own texts in %2 (qtbase_%3.qm) are missing; "
                                   "the package qt6-translations-l10n provides them")
                        .arg(folder, language, code));
    }
    QCoreApplication::installTranslator(translator);
    Installed = translator;
    return translator->filePath();
}
