#pragma once
// Where everything lives in the device: the serial boot loader's program-
// memory sections, the Ethernet boot loader's addresses and banks, the
// sizes of the image parts and the checksums the device checks. Every
// program asks here; nothing else spells an address or a size.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Memory_Map {

// A range of device addresses, both ends inclusive.
struct Section
{
    uint32_t First;
    uint32_t Last;
    constexpr uint32_t Size() const { return Last - First + 1; }
    constexpr bool Holds(uint32_t address, uint32_t length) const
    {
        return length > 0 && address >= First && address <= Last && length - 1 <= Last - address;
    }
};

// Serial boot loader: one request moves one block of a section.
inline constexpr int Block_Size = 128;
inline constexpr int Section_Count = 2;
inline constexpr uint8_t Firmware_Section = 0;      // the firmware file
inline constexpr uint8_t Configuration_Section = 1; // bank.bin
inline constexpr Section Sections[Section_Count] = {{0x04000, 0x23FFF}, {0x24000, 0x27FFF}};
// The memory type every serial request names: the program memory.
inline constexpr int Program_Memory = 0;

// Ethernet boot loader: program bank (firmware and its checksum) and data
// bank (configuration record and ID tables).
inline constexpr uint8_t Program_Bank = 1;
inline constexpr uint8_t Data_Bank = 2;
inline constexpr uint32_t Firmware_Address = 0x08000;
inline constexpr uint32_t Code_Checksum_Address = 0x07A00;
inline constexpr int Code_Checksum_Size = 4; // a 32-bit little-endian byte sum
inline constexpr uint32_t Internal_Data_Address = 0x07810;
inline constexpr uint32_t Record_Image_Address = 0x07000; // bankK1.bin
inline constexpr uint32_t ID_Table_1_Address = 0x80000;   // bankK2.bin starts here
inline constexpr uint32_t ID_Table_2_Address = 0x80100;
// The Ethernet device's memory: one flat range from 0x00000 that ends
// after the ID tables' region.
inline constexpr uint32_t Ethernet_Memory_Size = 0x90000;
// The firmware runs from its address up to the ID tables.
inline constexpr uint32_t Ethernet_Firmware_Max = ID_Table_1_Address - Firmware_Address;
inline constexpr uint32_t Serial_Firmware_Max = Sections[Firmware_Section].Size();

// UDP ports: the boot loader, its second port, and the application that
// is asked to switch to the boot loader.
inline constexpr uint16_t Boot_Port = 2008;
inline constexpr uint16_t Boot_Port_Sec = 2007;
inline constexpr uint16_t Application_Port = 10000;

// Sizes of the image parts.
inline constexpr int Record_Size = 2048;  // bankK1.bin
inline constexpr int ID_Table_Size = 256; // one table of bankK2.bin
inline constexpr int ID_Tables_Size = 2 * ID_Table_Size;

// The firmware files the maker ships, in the data folder's MASTER.
inline const QString Serial_Firmware_Name = QStringLiteral("sim48270.sim");
inline const QString Ethernet_Firmware_Name = QStringLiteral("Sim48270K.sim");

// The 32-bit sum of every byte: the record's own checksum (over all but its
// last four bytes) and the code checksum written beside the firmware.
uint32_t Byte_Sum(const char* bytes, int size);
// The code checksum as the device stores it: the firmware's byte sum, little-endian.
QByteArray Code_Checksum(const QByteArray& firmware);

// An address as every message and the job file show it: "0x" and at least
// five uppercase hexadecimal digits ("0x07000", "0x80100").
QString Address_Text(uint32_t address);

} // namespace Memory_Map
