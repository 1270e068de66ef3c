#pragma once
// The 2048-byte device configuration record that the Ethernet variants
// load, kept as plain bytes with named offsets: every multi-byte field is
// read and written little-endian, so the layout never depends on how a
// compiler packs a struct.
#include "Memory_Map.h"
#include <QByteArray>
#include <array>
#include <cstdint>

inline constexpr int Slot_Count = 6;

// Offsets of the fields the image builder governs; every other byte keeps
// its default.
namespace Record_Offset {
inline constexpr int Master_Timeout = 0x020;   // D
inline constexpr int Ethernet_IP = 0x028;      // B[4], first byte of the dotted form first
inline constexpr int Ethernet_Mask = 0x02C;    // B[4]
inline constexpr int Ethernet_Gateway = 0x030; // B[4]
inline constexpr int Slot_Baud = 0x190;        // D[6], bit/s
inline constexpr int Slot_Parity = 0x1A8;      // B[6]: 0 none, 1 odd, 2 even
inline constexpr int Slot_Stop_Bits = 0x1AE;   // B[6]: 0 one, 2 two
inline constexpr int Slot_Data_Bits = 0x1B4;   // B[8]
inline constexpr int Port_Flags = 0x53B;       // B: bit 0 set = master on slot 0
inline constexpr int ID_Table_Address = 0x690; // D[2]
inline constexpr int ID_Count = 0x6EC;         // W[2]
inline constexpr int Record_Checksum = 0x7FC;  // D: byte sum of 0x000..0x7FB
} // namespace Record_Offset

class Device_Record
{
public:
    uint8_t U8(int offset) const { return Bytes[offset]; }
    uint16_t U16(int offset) const;
    uint32_t U32(int offset) const;
    void Set_U8(int offset, uint8_t value) { Bytes[offset] = value; }
    void Set_U16(int offset, uint16_t value);
    void Set_U32(int offset, uint32_t value);

    // Slot accessors (slot 0..5).
    uint32_t Slot_Baud(int slot) const { return U32(Record_Offset::Slot_Baud + 4 * slot); }
    uint8_t Slot_Parity(int slot) const { return U8(Record_Offset::Slot_Parity + slot); }
    uint8_t Slot_Stop_Bits(int slot) const { return U8(Record_Offset::Slot_Stop_Bits + slot); }
    void Set_Slot(int slot, uint32_t baud, uint8_t parity, uint8_t stop_bits);

    // Byte sum of everything but the checksum itself, in 32 bits.
    uint32_t Checksum() const;

    const std::array<uint8_t, Memory_Map::Record_Size>& Data() const { return Bytes; }
    QByteArray To_Bytes() const;

private:
    std::array<uint8_t, Memory_Map::Record_Size> Bytes{};
};

// Every byte of the record at its default, the ungoverned fields included.
void Set_Record_Defaults(Device_Record& record);
