#pragma once
// The configurator's Application state: the process-wide values through
// which every window learns which configuration is open, where the files
// lie, which language is in use and which options are set.
// Only the GUI thread reads or writes them.
#include <QString>

extern QString Exe_Dir;        // folder of the running program, no trailing "/"
extern QString Data_Dir;       // where the data live: Exe_Dir, or the user's own folder
                               // when Exe_Dir cannot be written (Choose_Data_Folder)
extern bool Data_Dir_Writable; // false when no folder could be written: nothing is saved
extern QString Master_Dir;     // Data_Dir + "/MASTER"
extern QString Projects_Dir;   // Data_Dir + "/PROJECTS"
extern QString Language_Dir;   // Data_Dir + "/LANGUAGE"

extern QString Project_Name; // open (or remembered) configuration
extern QString Project_Dir;  // empty while no configuration is open
extern QString ParGen_File;  // Project_Dir + "/ParGen.xml"

extern QString Main_Title;
extern QString SW_Code;
extern QString SW_Desc;

extern QString Last_IP_Address;
extern int Update_Option;
extern bool Read_Back;
extern QString Language;
extern bool Enable_Internet;
extern bool Enable_Update;
extern bool Enable_Jump_Field_Tables;
extern bool Double_Click_Auto_Size;

// The constant texts of the product identity.
inline const QString Main_Title_Text =
    QStringLiteral("Corvane - Configurator ZE48270 - Modbus Master / Modbus MultiSlave ");
inline const QString SW_Code_Text = QStringLiteral("ZE48270");
inline const QString SW_Desc_Text = QStringLiteral("Modbus Master / Modbus MultiSlave - Converter");
inline const QString Default_IP_Address = QStringLiteral("192.168.2.205");
inline const QString Default_Language = QStringLiteral("English");
// The program's own version, compared with the published one.
inline const QString SW_Version = QStringLiteral("2.100");

// Puts every value back to its value before start-up (tests use it).
void Reset_Application_State();

// ParGen_File := Project_Dir + "/ParGen.xml".
void Set_Files();

// True while a configuration is open.
inline bool Configuration_Open()
{
    return !Project_Dir.isEmpty();
}
