#pragma once
// The start-up of the Application state, before any window shows a text.
#include <QString>

// With exe_dir the folder of the running program: sets Exe_Dir, chooses
// the data folder by Choose_Data_Folder (Data_Dir, Data_Dir_Writable),
// sets the three folders in it (creating each missing one, one level,
// silently; a per-user LANGUAGE made now gets the shipped language files
// from beside the program), reads "Plexor.xml", sets the product identity
// texts, loads the language and opens the remembered configuration when
// its folder still exists and its name is one the new configuration
// dialog accepts (otherwise none is open but Project_Name keeps the name),
// then Set_Files(). The window's own steps (update timer, Set_Lang) stay
// with the main window.
void Start_Up_Application_State(const QString& exe_dir);
// The same with another per-user folder than this user's (tests).
void Start_Up_Application_State(const QString& exe_dir, const QString& per_user_dir);

// What the user is told once at start-up when no folder could be written
// (empty otherwise): text 1140 naming the program's folder and the
// per-user folder that were tried, in the language loaded.
QString Unwritable_Data_Notice();
