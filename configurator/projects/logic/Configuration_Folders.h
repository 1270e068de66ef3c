#pragma once
// The configurations on disk: one sub-folder of the projects folder per
// configuration, named after it. Creating one, listing them, and finding
// the open one in the list.
#include <QString>
#include <QStringList>

// Create_Configuration_Folder's answer when the folder was created.
constexpr int Configuration_Created = 0;
// Indices of the new configuration dialog's messages in Texts.
constexpr int Text_Name_Not_Valid = 105; // also for a name the file system refuses
constexpr int Text_Name_Exists = 106;
constexpr int Text_Name_Empty = 107;

// False for a name that would leave the projects folder or name it (one
// holding "/" or a NUL character, "." or ".."), for a name beginning
// with ".": such a folder is hidden, so the open dialog would never list it,
// and for one holding a control character (a line feed, an escape), which
// no message or targets file could show or name.
bool Is_Safe_Configuration_Name(const QString& Name);

// Why Name cannot name a configuration, in words ("it holds '/'"); empty
// when it can. Besides what Is_Safe_Configuration_Name refuses, a name
// that begins or ends with a blank is refused: on a command line or in a
// targets file it would be read without them. The new configuration
// dialog takes such a name as typed.
QString Configuration_Name_Problem(const QString& Name);

// Creates Projects_Dir/Name (one level) and its empty "bin" sub-folder.
// Name is used exactly as typed (no trimming). Returns
// Configuration_Created on success, else the Texts index of the refusal; nothing is created when it refuses.
// A "bin" folder that cannot be created is not a refusal: the image files
// then fail where they are written.
int Create_Configuration_Folder(const QString& Projects_Dir, const QString& Name);

// Names of the sub-folders of Projects_Dir in the order a person expects
// (Human_Order.h); files, "." and "..", and hidden folders (names beginning
// with ".") are left out. A missing or unreadable folder gives an empty list.
QStringList Load_Existing_Configurations(const QString& Projects_Dir);

// Index of the first entry of SL equal to Snc when the letters a to z are
// compared without regard to case (other characters must match exactly);
// -1 when there is none.
int Search_Open_Conf(const QStringList& SL, const QString& Snc);

// The open configuration's name: the part of Project_Dir after
// Projects_Dir + "/"; empty when none is open.
QString Open_Configuration_Name(const QString& Projects_Dir, const QString& Project_Dir);

// The entry the open dialog selects first: the open configuration (an
// entry spelled exactly like it, else one that Search_Open_Conf finds),
// else the first entry; -1 for an empty list.
int Preselected_Configuration(const QStringList& SL, const QString& Open_Name);
