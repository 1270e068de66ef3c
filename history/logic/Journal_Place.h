#pragma once
// Where the record of device runs is kept: a SQLite file (by default
// History.sqlite in the data folder) or a PostgreSQL database that every
// station of a line shares. The place is named by a connection text,
// "postgresql://USER@HOST[:PORT]/DATABASE[?OPTION=VALUE&...]" or a file
// path ("sqlite:PATH" or PATH); it comes from plexor's --journal option or
// from History.ini in the data folder. A password never travels in the
// connection text (it would show in the process list and in logs): libpq
// takes it from PGPASSFILE, ~/.pgpass or PGPASSWORD, or History.ini gives
// it when only its owner may read that file.
#include "Result.h"
#include <QString>

struct Journal_Place
{
    enum class Kind
    {
        Sqlite,
        Postgresql
    };
    Kind What = Kind::Sqlite;
    QString Sqlite_Path;
    // PostgreSQL: HOST may be a folder (a server's unix socket).
    QString Host;
    int Port = -1; // -1: libpq's default
    QString Database;
    QString User;
    QString Password;        // only ever from History.ini
    QString Connect_Options; // libpq options, "name=value;name=value"

    // The place as messages name it: never the password.
    QString Shown() const;
};

// The settings file in the data folder that names the journal of every
// program that runs devices (section [Journal], keys Database and Password).
inline const QString Journal_Settings_Name = QStringLiteral("History.ini");
// The SQLite file in the data folder when nothing else is named.
inline const QString Default_Journal_Name = QStringLiteral("History.sqlite");

// A connection text as the option or the settings file gives it. A
// password in it, or an option libpq would take as a password or a
// second connection, is refused.
Result<Journal_Place> Parse_Journal_Place(const QString& text);

// The journal of the data folder: `option` when given, else History.ini's
// Database (with its Password when the file is the owner's alone), else
// History.sqlite in the data folder.
Result<Journal_Place> Choose_Journal_Place(const QString& data_dir, const QString& option = {});
