/*
 * Reads and writes fields of the record at byte offsets, leaving the byte order to the
 * little-endian helpers. The 16-bit and 32-bit accessors all go through Field for their bounds
 * check. Checksum computes the sum but does not store it, so it has to be taken after the last
 * change to the record.
 */
#include "Device_Record.h"

#include "Little_Endian.h"

#include <cassert>

namespace {

// The record's bytes from offset on, which must hold a field of size bytes.
template <typename Bytes>
auto Field(Bytes& bytes, int offset, [[maybe_unused]] int size)
{
    // A 4-byte field can start at 0x7FC at the latest, as 0x7FC + 4 is 0x800. With NDEBUG the
    // assert vanishes, which leaves size unused.
    assert(offset >= 0 && offset + size <= Memory_Map::Record_Size);
    return bytes.data() + offset;
}

} // namespace

uint16_t Device_Record::U16(int offset) const
{
    return Get_LE16(Field(Bytes, offset, 2));
}

uint32_t Device_Record::U32(int offset) const
{
    return Get_LE32(Field(Bytes, offset, 4));
}

void Device_Record::Set_U16(int offset, uint16_t value)
{
    Put_LE16(Field(Bytes, offset, 2), value);
}

void Device_Record::Set_U32(int offset, uint32_t value)
{
    Put_LE32(Field(Bytes, offset, 4), value);
}

void Device_Record::Set_Slot(int slot, uint32_t baud, uint8_t parity, uint8_t stop_bits)
{
    // Slot 5 puts its baud rate at 0x1A4..0x1A7; a slot of 6 would land on the parity bytes that
    // start at 0x1A8.
    Set_U32(Record_Offset::Slot_Baud + 4 * slot, baud);
    Set_U8(Record_Offset::Slot_Parity + slot, parity);
    Set_U8(Record_Offset::Slot_Stop_Bits + slot, stop_bits);
}

uint32_t Device_Record::Checksum() const
{
    // The sum stops just before the checksum field, so storing the result does not change it.
    return Memory_Map::Byte_Sum(reinterpret_cast<const char*>(Bytes.data()), Record_Offset::Record_Checksum);
}

QByteArray Device_Record::To_Bytes() const
{
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), Memory_Map::Record_Size);
}

void Set_Record_Defaults(Device_Record& record)
{
    // Clears whatever the record held before, so bytes not set below end as 0, the checksum field
    // among them.
    for (int i = 0; i < Memory_Map::Record_Size; ++i)
        record.Set_U8(i, 0);
    // Fields no communication parameter governs: the device still expects
    // them at their fixed offsets with these values.
    record.Set_U32(0x000, 250000);
    record.Set_U32(0x004, 250000);
    record.Set_U32(0x00C, 9600);
    const uint8_t ip[4] = {192, 168, 2, 205};
    const uint8_t mask[4] = {255, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
        record.Set_U8(Record_Offset::Ethernet_IP + i, ip[i]);
        record.Set_U8(Record_Offset::Ethernet_Mask + i, mask[i]);
        record.Set_U8(Record_Offset::Ethernet_Gateway + i, 255);
    }
    record.Set_U16(0x034, 10000);
    record.Set_U16(0x036, 10001);
    record.Set_U16(0x038, 10001);
    for (int i = 0; i < 8; ++i)
        record.Set_U8(Record_Offset::Slot_Data_Bits + i, 8);
}
