#pragma once
// The start-up of the Application state, before any window shows a text.
#include <QString>

// With exe_dir the folder of the running program: sets Exe_Dir and the
// three folders (creating each missing one, one level, silently), reads
// "Plexor.xml", sets the product identity texts, loads the language and
// opens the remembered configuration when its folder still exists and
// its name is one the new configuration dialog accepts (otherwise none is
// open but Project_Name keeps the name), then
// Set_Files(). The window's own steps (update timer, Set_Lang) stay with
// the main window.
void Start_Up_Application_State(const QString& exe_dir);
