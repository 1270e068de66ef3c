#include "Journal_Place.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace {

// libpq options that may come with a connection text; password, passfile
// and service would bring a secret or another connection along.
const QStringList Allowed_Options = {
    QStringLiteral("host"),
    QStringLiteral("hostaddr"),
    QStringLiteral("sslmode"),
    QStringLiteral("sslrootcert"),
    QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"),
    QStringLiteral("target_session_attrs"),
};

bool Is_Postgresql(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

// Option values go into libpq's connection string unquoted: keep them to
// characters that cannot start another option.
bool Plain_Value(const QString& value)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:,@+-]+$"));
    return plain.match(value).hasMatch();
}

Result<Journal_Place> Parse_Postgresql(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return Fail(QStringLiteral("the journal's connection '%1' is not a valid address: %2")
                        .arg(url.toDisplayString(QUrl::RemovePassword), url.errorString()));
    if (!url.password().isEmpty())
        return Fail(QStringLiteral("the journal's connection names a password; give it in ~/.pgpass, "
                                   "PGPASSFILE or PGPASSWORD, or in %1 readable by you alone")
                        .arg(Journal_Settings_Name));
    Journal_Place place;
    place.What = Journal_Place::Kind::Postgresql;
    place.Host = url.host();
    place.Port = url.port(-1);
    place.User = url.userName();
    place.Database = url.path().mid(1);
    if (place.Database.isEmpty())
        return Fail(QStringLiteral("the journal's connection '%1' names no database").arg(place.Shown()));
    QStringList options;
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!Allowed_Options.contains(name))
            return Fail(QStringLiteral("the journal's connection option '%1' is not taken (%2 are)")
                            .arg(name, Allowed_Options.join(QStringLiteral(", "))));
        if (!Plain_Value(value))
            return Fail(QStringLiteral("the journal's connection option %1 has a value with characters "
                                       "that are not taken")
                            .arg(name));
        if (name == QLatin1String("host"))
            place.Host = value; // a socket folder, which an address cannot carry
        else
            options << name + QLatin1Char('=') + value;
    }
    place.Connect_Options = options.join(QLatin1Char(';'));
    return place;
}

// Others may read the file: a password in it is not kept secret.
bool Only_Owner_Reads(const QString& path)
{
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    return (QFileInfo(path).permissions() & others) == 0;
}

} // namespace

QString Journal_Place::Shown() const
{
    if (What == Kind::Sqlite)
        return Sqlite_Path;
    QString shown = QStringLiteral("postgresql://");
    if (!User.isEmpty())
        shown += User + QLatin1Char('@');
    shown += Host.startsWith(QLatin1Char('/')) ? QString() : Host;
    if (Port > 0)
        shown += QLatin1Char(':') + QString::number(Port);
    shown += QLatin1Char('/') + Database;
    if (Host.startsWith(QLatin1Char('/')))
        shown += QStringLiteral("?host=") + Host;
    return shown;
}

Result<Journal_Place> Parse_Journal_Place(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Fail(QStringLiteral("the journal's connection is empty"));
    if (Is_Postgresql(text))
        return Parse_Postgresql(text);
    Journal_Place place;
    place.Sqlite_Path = text.startsWith(QLatin1String("sqlite:")) ? text.mid(7) : text;
    if (place.Sqlite_Path.isEmpty())
        return Fail(QStringLiteral("the journal's connection names no file"));
    return place;
}

Result<Journal_Place> Choose_Journal_Place(const QString& data_dir, const QString& option)
{
    if (!option.isEmpty())
        return Parse_Journal_Place(option);
    const QString settings_path = data_dir + QLatin1Char('/') + Journal_Settings_Name;
    if (QFileInfo::exists(settings_path)) {
        QSettings settings(settings_path, QSettings::IniFormat);
        const QString database = settings.value(QStringLiteral("Journal/Database")).toString();
        const QString password = settings.value(QStringLiteral("Journal/Password")).toString();
        if (settings.status() != QSettings::NoError)
            return Fail(QStringLiteral("%1 cannot be read").arg(settings_path));
        if (!database.isEmpty()) {
            Result<Journal_Place> place = Parse_Journal_Place(database);
            if (!place || password.isEmpty())
                return place;
            if (!Only_Owner_Reads(settings_path))
                return Fail(QStringLiteral("%1 holds the journal's password but others may read it; "
                                           "make it yours alone (chmod 600 %1)")
                                .arg(settings_path));
            place.Value().Password = password;
            return place;
        }
    }
    Journal_Place place;
    place.Sqlite_Path = data_dir + QLatin1Char('/') + Default_Journal_Name;
    return place;
}
