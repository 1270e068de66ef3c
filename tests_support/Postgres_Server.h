#pragma once
// A PostgreSQL server of a test's own: a cluster made by initdb in a
// temporary folder, listening only on a unix socket in that folder, and
// stopped when the object goes. PostgreSQL refuses to run as root: under
// root (as CI runs) the server runs as the ordinary user "nobody".
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

class Postgres_Server
{
public:
    Postgres_Server()
    {
        Bin = Find_Bin();
        if (Bin.isEmpty()) {
            Problem = QStringLiteral("the postgresql package is not installed (no initdb under "
                                     "/usr/lib/postgresql/*/bin)");
            return;
        }
        if (!Folder.isValid() || !Hand_To_Server_User())
            return;
        Data = Folder.path() + QStringLiteral("/data");
        if (!Run({Bin + QStringLiteral("/initdb"), QStringLiteral("-D"), Data, QStringLiteral("-A"),
                  QStringLiteral("trust"), QStringLiteral("-U"), User, QStringLiteral("-N")}))
            return;
        const QString options =
            QStringLiteral("-k %1 -c listen_addresses= -p %2 -c fsync=off").arg(Folder.path()).arg(Port);
        Started = Run({Bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), Data, QStringLiteral("-o"),
                       options, QStringLiteral("-l"), Folder.path() + QStringLiteral("/server.log"),
                       QStringLiteral("-w"), QStringLiteral("start")});
    }

    ~Postgres_Server()
    {
        if (Started)
            Run({Bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), Data, QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    }

    bool Running() const { return Started; }
    // Why the server is not running: the package is missing, or what failed.
    QString Problem_Text() const { return Problem; }
    bool Package_Missing() const { return Bin.isEmpty(); }

    QString Socket_Dir() const { return Folder.path(); }
    int Port_Number() const { return Port; }
    QString User_Name() const { return User; }
    // A connection text for the journal to the database `name` (made
    // first with Create_Database, or "postgres").
    QString Connection(const QString& name = QStringLiteral("postgres")) const
    {
        return QStringLiteral("postgresql://%1@localhost:%2/%3?host=%4")
            .arg(User)
            .arg(Port)
            .arg(name, Folder.path());
    }

    bool Create_Database(const QString& name)
    {
        return Run({Bin + QStringLiteral("/../bin/psql"), QStringLiteral("-h"), Folder.path(),
                    QStringLiteral("-p"), QString::number(Port), QStringLiteral("-U"), User,
                    QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                    QStringLiteral("CREATE DATABASE %1").arg(name)});
    }

private:
    static QString Find_Bin()
    {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/") + *it + QStringLiteral("/bin");
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    // Under root the folder goes to "nobody", who then runs the server.
    bool Hand_To_Server_User()
    {
        if (::geteuid() != 0)
            return true;
        const passwd* user = ::getpwnam("nobody");
        if (!user) {
            Problem = QStringLiteral("running as root, and there is no user 'nobody' to run the server");
            return false;
        }
        Server_User = QStringLiteral("nobody");
        if (::chown(QFile::encodeName(Folder.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            Problem = QStringLiteral("cannot hand the server's folder to 'nobody'");
            return false;
        }
        return true;
    }

    bool Run(QStringList command)
    {
        if (!Server_User.isEmpty())
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), Server_User,
                                  QStringLiteral("--")}
                      + command;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(QDir::tempPath());
        process.start(command.takeFirst(), command);
        const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        if (!ok)
            Problem =
                QStringLiteral("'%1' failed: %2")
                    .arg(command.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()).trimmed());
        return ok;
    }

    QTemporaryDir Folder;
    QString Bin;
    QString Data;
    QString Server_User; // empty: the test's own user
    QString User = QStringLiteral("plexor");
    int Port = 5432; // names the socket file only: the server takes no TCP connection
    bool Started = false;
    QString Problem;
};
