#pragma once
// Where the programs keep their data (MASTER, PROJECTS, LANGUAGE,
// Plexor.xml, LanFlash.xml): beside themselves in a portable folder the
// user can write, else in a folder of the user's own. The configurator,
// the serial updater and LanFlash all ask this one rule, so that they
// agree on where the other one's files lie.
#include <QString>

#include <functional>

// A file of this name beside the programs makes them keep their data per
// user even where their folder could be written (an installed copy: root
// can write /usr/lib, but its data do not belong there).
inline const QString Per_User_Marker_Name = QStringLiteral("Per_User_Data");

// The data folder's own folders: the maker's firmware files, the
// configurations, the text tables.
inline const QString Master_Folder_Name = QStringLiteral("MASTER");
inline const QString Projects_Folder_Name = QStringLiteral("PROJECTS");
inline const QString Language_Folder_Name = QStringLiteral("LANGUAGE");

struct Data_Folder
{
    QString Path;          // where the data live, without a trailing "/"
    bool Per_User = false; // Path is the user's own folder, not the programs'
    bool Writable = true;  // false when neither folder could be written
};

// True when a file can be created in folder, which is made (with its
// parents) when missing. It tries for real: root writes through permission
// bits, and a read-only mount only shows when a write is tried.
using Folder_Write_Check = std::function<bool(const QString& folder)>;
bool Can_Write_Folder(const QString& folder);
// The same question without making anything: the folder, or where it is
// missing its nearest existing parent, may be written by this user. For
// programs that only read until a command needs to write (plexor's
// --help makes no data folder).
bool Could_Write_Folder(const QString& folder);

// $XDG_DATA_HOME/plexor, or $HOME/.local/share/plexor when XDG_DATA_HOME is
// unset, empty or not an absolute path (as the XDG base directory rules say).
QString Per_User_Data_Folder();

// The folder of the programs when it can be written and carries no
// per-user marker; else the per-user folder when that can be written;
// else the folder of the programs again, read-only (its shipped files can
// still be read), with Writable false.
Data_Folder Choose_Data_Folder(const QString& program_dir, const QString& per_user_dir,
                               const Folder_Write_Check& can_write = Can_Write_Folder);
// The same with the per-user folder of this user.
Data_Folder Choose_Data_Folder(const QString& program_dir);
