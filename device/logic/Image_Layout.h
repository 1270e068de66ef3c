#pragma once
// The layout of the device image, described once: where the three files
// lie, what each byte of bank.bin holds, which slot of the configuration
// record and which ID table each serial port takes, and the codes the
// record stores for parity and stop bits. The builder writes by this
// description and the decoder reads by it, as a value codec serves both
// directions.
#include "Memory_Map.h"
#include "Par_Gen_Names.h"
#include <QString>
#include <array>
#include <cstdint>

// ---- The files --------------------------------------------------------

// The folder of a configuration that holds its image files.
inline const QString Image_Folder_Name = QStringLiteral("bin");
// The three files in the order they are written.
inline const char* const Bank_File_Names[3] = {"bank.bin", "bankK1.bin", "bankK2.bin"};
enum Image_File_Index
{
    Bank_Table_File = 0,   // bank.bin: the compact parameter table
    Record_Image_File = 1, // bankK1.bin: the configuration record
    ID_Tables_File = 2,    // bankK2.bin: the two device ID tables
};

// project_dir + "/bin", and a file in it.
QString Image_Folder(const QString& project_dir);
QString Image_File_Path(const QString& project_dir, Image_File_Index file);
QString Image_File_Name(Image_File_Index file);

// ---- bank.bin ---------------------------------------------------------

namespace Bank_Layout {
// Three 32-bit offsets: the parameter block, slave port 0's IDs, slave
// port 1's IDs (the file ends after them).
inline constexpr int Parameters_At = 0;
inline constexpr int List_0_At = 4;
inline constexpr int List_1_At = 8;
inline constexpr int Header_Size = 12;
// The parameter block is always this long; the IDs follow it.
inline constexpr int Parameters_End = 26;
// What a read of a serial device's configuration section takes: the whole
// blocks that hold the largest bank.bin (two lists of 255 device IDs, the
// most a list's one-byte count can name).
inline constexpr int Most_IDs_In_A_List = 255;
inline constexpr int Read_Size = (Parameters_End + 2 * Most_IDs_In_A_List + Memory_Map::Block_Size - 1)
                                 / Memory_Map::Block_Size * Memory_Map::Block_Size;
} // namespace Bank_Layout

// One field of bank.bin's parameter block: the stored number of an
// element reduced to its size (list positions, not the record's codes),
// or, for a device list, the number of its child nodes.
struct Bank_Field
{
    int Offset;
    int Size; // 1 or 2 bytes
    Par_Gen_Element Element;
};

// clang-format off
inline constexpr Bank_Field Bank_Fields[] = {
    {12, 1, Par_Gen_Element::Port_0_Baud},
    {13, 1, Par_Gen_Element::Port_0_Par},
    {14, 1, Par_Gen_Element::Port_0_Devices},
    {15, 1, Par_Gen_Element::Port_1_Baud},
    {16, 1, Par_Gen_Element::Port_1_Par},
    {17, 1, Par_Gen_Element::Port_1_Devices},
    {18, 1, Par_Gen_Element::Port_Master_Serial},
    {19, 1, Par_Gen_Element::Port_Master_Baud},
    {20, 1, Par_Gen_Element::Port_Master_Par},
    {21, 2, Par_Gen_Element::Port_Master_TO},
    {23, 1, Par_Gen_Element::Port_0_StopBits},
    {24, 1, Par_Gen_Element::Port_1_StopBits},
    {25, 1, Par_Gen_Element::Port_Master_StopBits},
};
// clang-format on

// The field of bank.bin that holds an element (a device list: its count).
const Bank_Field& Bank_Field_Of(Par_Gen_Element element);

// ---- The record's serial slots ------------------------------------------

// Where the three ports of a configuration sit in the record. Slot 0 is
// RS485 0, slot 2 RS485 1, slot 3 RS232 (RS485 2 on device type 2).
struct Slot_Mapping
{
    int Device_Type;
    int Master_Serial;     // -1: the record does not say
    bool Master_On_Slot_0; // bit 0 of Port_Flags
    int Master_Slot;
    int Slave_Slot[2];  // by slave port
    int Slave_Table[2]; // the ID table of each slave port
};
inline constexpr Slot_Mapping Type_2_Mapping{2, -1, true, 0, {2, 3}, {0, 1}};
inline constexpr Slot_Mapping Master_On_RS485_Mapping{1, 1, true, 0, {3, 2}, {1, 0}};
inline constexpr Slot_Mapping Master_On_RS232_Mapping{1, 0, false, 3, {0, 2}, {1, 0}};

// The mapping the builder takes: by the exact texts of Device_Type_Type
// ("2") and Port_Master_Serial ("1").
const Slot_Mapping& Slot_Mapping_For(bool device_type_2, bool master_on_rs485);

// Bit 0 of Port_Flags: the master port is on slot 0.
inline constexpr uint8_t Master_On_Slot_0_Flag = 0x01;

// ---- Codes ----------------------------------------------------------------

// The record's parity code of each list position (NONE, EVEN, ODD): the
// list stores EVEN before ODD, the device codes odd as 1 and even as 2.
inline constexpr std::array<uint8_t, Parity_Count> Parity_Codes = {0, 2, 1};
// The record's stop-bit code of each position (one, two).
inline constexpr std::array<uint8_t, Stop_Bits_Count> Stop_Bits_Codes = {0, 2};
// 255.255.255.255 in Ethernet_Gateway: no gateway is used.
inline constexpr uint8_t No_Gateway_Byte = 0xFF;
// A place of an ID table without an ID.
inline constexpr uint8_t No_ID = 0xFF;

// Stored positions into the record's codes.
uint32_t Baud_Code(int position);                          // 0..7 -> bit/s, anything else 115200
uint8_t Parity_Code(int position, bool low_byte_first);    // see Par_Gen_Port
uint8_t Stop_Bits_Code(int position, bool low_byte_first); // likewise
