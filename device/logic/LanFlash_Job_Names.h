#pragma once
// The Ethernet update's job file: its name in the data folder and its
// element names. The configurator writes it and LanFlash reads it, both
// from this table.
#include <QString>

inline const QString LanFlash_Job_File_Name = QStringLiteral("LanFlash.xml");

namespace Job_Element {

inline constexpr char Root[] = "LanFlash";
inline constexpr char Version[] = "Version";
inline constexpr char Title[] = "Title";
inline constexpr char IP_Address_Dev[] = "IP_Address_Dev";
inline constexpr char Application_Port[] = "Application_Port";
inline constexpr char Boot_Port[] = "Boot_Port";
inline constexpr char Boot_Port_Sec[] = "Boot_Port_Sec";
inline constexpr char Operations[] = "Operations";
inline constexpr char Operation[] = "Operation";

// The children of one Operation, in the order the writer puts them.
inline constexpr char Go_To_Boot_Before[] = "Ope_GoToBoot_Before";
inline constexpr char Go_To_App_Before[] = "Ope_GoToApp_Before";
inline constexpr char IP_Address[] = "Ope_IP_Address";
inline constexpr char Port[] = "Ope_Port";
inline constexpr char Port_Sec[] = "Ope_Port_Sec";
inline constexpr char Erase_Memory[] = "Ope_Erase_Memory";
inline constexpr char File_Name[] = "Ope_FileName";
inline constexpr char Start_Address[] = "Ope_Start_Address";
inline constexpr char Memory_Type[] = "Ope_Memory_Type";
inline constexpr char Bank_Type[] = "Ope_Bank_Type";
inline constexpr char Read_Back[] = "Ope_Read_Back";
inline constexpr char Write_CSS[] = "Ope_Write_CSS";
inline constexpr char Address_CSS[] = "Ope_Address_CSS";
inline constexpr char Command_CSS[] = "Ope_Command_CSS";
inline constexpr char Write_Internal_Data[] = "Ope_Write_Internal_Data";
inline constexpr char WID_Address[] = "Ope_WID_Address";
inline constexpr char WID_Command[] = "Ope_WID_Command";
inline constexpr char WID_Data[] = "Ope_WID_Data";
inline constexpr char Go_To_App_After[] = "Ope_GoToApp_After";

} // namespace Job_Element
