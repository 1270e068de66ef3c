/*
 * Defines the process-wide values once and gives them a reset that assigns the same starting
 * values again. A default changed at a definition must therefore be changed in the reset too.
 * ParGen_File does not follow Project_Dir by itself: Set_Files() has to run after each change of
 * that folder.
 */
#include "UComon.h"
#include "Par_Gen_Names.h"

QString Exe_Dir;
QString Data_Dir;
bool Data_Dir_Writable = true;
QString Master_Dir;
QString Projects_Dir;
QString Language_Dir;

QString Project_Name;
QString Project_Dir;
QString ParGen_File;

QString Main_Title;
QString SW_Code;
QString SW_Desc;

QString Last_IP_Address = Default_IP_Address;
int Update_Option = 0;
bool Read_Back = true;
QString Language = Default_Language;
bool Enable_Internet = false;
bool Enable_Update = false;
bool Enable_Jump_Field_Tables = false;
bool Double_Click_Auto_Size = false;

void Reset_Application_State()
{
    Exe_Dir.clear();
    Data_Dir.clear();
    Data_Dir_Writable = true;
    Master_Dir.clear();
    Projects_Dir.clear();
    Language_Dir.clear();
    Project_Name.clear();
    Project_Dir.clear();
    ParGen_File.clear();
    Main_Title.clear();
    SW_Code.clear();
    SW_Desc.clear();
    Last_IP_Address = Default_IP_Address;
    Update_Option = 0;
    Read_Back = true;
    Language = Default_Language;
    Enable_Internet = false;
    Enable_Update = false;
    Enable_Jump_Field_Tables = false;
    Double_Click_Auto_Size = false;
}

void Set_Files()
{
    // An empty Project_Dir gives "/ParGen.xml", so a filled ParGen_File does not mean that a
    // configuration is open.
    ParGen_File = Project_Dir + QLatin1Char('/') + Par_Gen_File_Name;
}
