#pragma once
// The job that the configurator leaves for LanFlash: where the device is
// and which files go to which addresses.
#include "Result.h"

#include <QList>
#include <QString>
#include <cstdint>

struct Job_Operation
{
    bool Go_To_Boot_Before = false;
    bool Go_To_App_Before = false;
    QString IP_Address; // empty: the job's device address
    QString Port_Text;
    QString Port_Sec_Text;
    bool Erase_Memory = false;
    QString File_Name;
    QString Start_Address_Text;
    QString Memory_Type;
    QString Bank_Type_Text;
    bool Read_Back = false;
    bool Write_CSS = false;
    QString Address_CSS_Text;
    QString Command_CSS_Text;
    bool Write_Internal_Data = false;
    QString WID_Address_Text;
    QString WID_Command_Text;
    QString WID_Data_Text;
    bool Go_To_App_After = false;
};

struct LanFlash_Job
{
    QString Version;
    QString Title;
    QString IP_Address_Dev;
    QString Application_Port_Text;
    QString Boot_Port_Text;
    QString Boot_Port_Sec_Text;
    QList<Job_Operation> Operations;
};

// The job of the file at path: the root is its first element, each value
// the first element of its name (trimmed, the file name as written), the
// operations every Operation of the first Operations. A file that cannot
// be opened or is not well-formed XML fails with a message that says so,
// naming the file (and the line and column of the fault).
Result<LanFlash_Job> Read_LanFlash_Job(const QString& path);

// Numbers of the job: hexadecimal with or without "0x"; decimal ports.
bool Parse_Hex(const QString& text, uint32_t* value);
bool Parse_Port(const QString& text, uint16_t* value);
// "0x00, 0x00, 0x00, 0x01" -> four bytes; false on any bad item.
bool Parse_Byte_List(const QString& text, QByteArray* bytes);
