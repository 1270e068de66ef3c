/*
 * Builds the XML job for the Ethernet updater and writes it to disk. The chosen operation is first
 * turned into a list of up to three entries holding only the texts that differ; the document then
 * gets its fixed head and one Operation element per entry, with everything else constant or taken
 * from the memory map. Nothing touches the disk until the whole document exists in memory.
 */
#include "LanFlash_Job.h"

#include "LanFlash_Job_Names.h"

#include "Image_Layout.h"
#include "Memory_Map.h"
#include "Shallow_Xml.h"
#include "Write_File_Atomic.h"

namespace {

// UDP ports of the device, written once for the job and once per operation.
const QString Boot_Port = QString::number(Memory_Map::Boot_Port);
const QString Boot_Port_Sec = QString::number(Memory_Map::Boot_Port_Sec);
const QString Application_Port = QString::number(Memory_Map::Application_Port);

// One operation of the job, the texts that differ between them.
struct Operation_Texts
{
    QString File_Name;
    QString Start_Address;
    QString Bank_Type;
    // "1" for the firmware entry, "0" for both parts of the configuration image.
    QString Write_CSS;
};

QString Flag_Text(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// The firmware's address is the one the job writes without leading zeros.
QString Firmware_Address_Text()
{
    // Only the digits are put in upper case, since toUpper runs before the prefix is joined on: a
    // value of 0x0000abcd would become "0xABCD".
    return QStringLiteral("0x") + QString::number(Memory_Map::Firmware_Address, 16).toUpper();
}

QString Bank_Text(uint8_t bank)
{
    // The uint8_t is promoted to int here, so bank 1 gives the text "1" and not the character with
    // code 1.
    return QString::number(bank);
}

// Writes one complete Operation element. The elements come out in the order of the calls, and the
// element opened first must be closed last, so that the next operation becomes a sibling and not a
// child.
void Add_Operation(Xml_Writer& xml, const Operation_Texts& op, bool read_back, bool go_to_app_after)
{
    xml.Start_Element(Job_Element::Operation);
    xml.Text_Element(Job_Element::Go_To_Boot_Before, QStringLiteral("0"));
    xml.Text_Element(Job_Element::Go_To_App_Before, QStringLiteral("0"));
    // Left empty in each operation; the device's address stands once in the head of the job, as
    // IP_Address_Dev.
    xml.Text_Element(Job_Element::IP_Address, QString());
    xml.Text_Element(Job_Element::Port, Boot_Port);
    xml.Text_Element(Job_Element::Port_Sec, Boot_Port_Sec);
    xml.Text_Element(Job_Element::Erase_Memory, QStringLiteral("0"));
    xml.Text_Element(Job_Element::File_Name, op.File_Name);
    xml.Text_Element(Job_Element::Start_Address, op.Start_Address);
    xml.Text_Element(Job_Element::Memory_Type, QStringLiteral("0"));
    xml.Text_Element(Job_Element::Bank_Type, op.Bank_Type);
    xml.Text_Element(Job_Element::Read_Back, Flag_Text(read_back));
    xml.Text_Element(Job_Element::Write_CSS, op.Write_CSS);
    xml.Text_Element(Job_Element::Address_CSS, Memory_Map::Address_Text(Memory_Map::Code_Checksum_Address));
    xml.Text_Element(Job_Element::Command_CSS, QStringLiteral("0x02"));
    xml.Text_Element(Job_Element::Write_Internal_Data, QStringLiteral("0"));
    xml.Text_Element(Job_Element::WID_Address, Memory_Map::Address_Text(Memory_Map::Internal_Data_Address));
    xml.Text_Element(Job_Element::WID_Command, QStringLiteral("0x02"));
    xml.Text_Element(Job_Element::WID_Data, QStringLiteral("0x00, 0x00, 0x00, 0x01"));
    xml.Text_Element(Job_Element::Go_To_App_After, Flag_Text(go_to_app_after));
    xml.End_Element();
}

// Chooses the entries and their order. The firmware comes from the master folder and goes to the
// program bank; both configuration parts come from the project's image files and go to the data
// bank.
QList<Operation_Texts> Operations_Of(const LanFlash_Job_Input& in)
{
    using namespace Memory_Map;
    const Operation_Texts firmware{in.Master_Dir + QLatin1Char('/') + Ethernet_Firmware_Name,
                                   Firmware_Address_Text(), Bank_Text(Program_Bank), QStringLiteral("1")};
    const Operation_Texts part1{Image_File_Path(in.Project_Dir, Record_Image_File),
                                Address_Text(Record_Image_Address), Bank_Text(Data_Bank),
                                QStringLiteral("0")};
    const Operation_Texts part2{Image_File_Path(in.Project_Dir, ID_Tables_File),
                                Address_Text(ID_Table_1_Address), Bank_Text(Data_Bank), QStringLiteral("0")};
    // Operation 0 puts the firmware ahead of the two configuration parts. A value outside 0..2,
    // such as -1, gives an empty list, and the job then has an Operations element without
    // children.
    switch (in.Operation) {
    case 0:
        return {firmware, part1, part2};
    case 1:
        return {firmware};
    case 2:
        return {part1, part2};
    default:
        return {};
    }
}

} // namespace

QByteArray LanFlash_Job_Bytes(const LanFlash_Job_Input& input)
{
    Xml_Writer xml;
    xml.Start_Element(Job_Element::Root);
    xml.Text_Element(Job_Element::Version, QStringLiteral("1000"));
    xml.Text_Element(Job_Element::Title, QStringLiteral("Corvane - ZE48270 Ethernet Update"));
    xml.Text_Element(Job_Element::IP_Address_Dev, input.IP_Address);
    xml.Text_Element(Job_Element::Application_Port, Application_Port);
    xml.Text_Element(Job_Element::Boot_Port, Boot_Port);
    xml.Text_Element(Job_Element::Boot_Port_Sec, Boot_Port_Sec);
    xml.Start_Element(Job_Element::Operations);
    const QList<Operation_Texts> ops = Operations_Of(input);
    // Only the last entry asks for the return to the application: with three entries, indices 0
    // and 1 get "0" and index 2 gets "1". A single firmware entry is also the last one and gets
    // "1".
    for (int i = 0; i < ops.size(); ++i)
        Add_Operation(xml, ops[i], input.Read_Back, i == ops.size() - 1);
    // Closes Operations, then the root.
    xml.End_Element();
    xml.End_Element();
    return xml.Bytes();
}

Result<> Write_LanFlash_Job(const QString& path, const LanFlash_Job_Input& input)
{
    return Write_File_Atomic(path, LanFlash_Job_Bytes(input));
}
