/*
 * Computes the byte sums used as checksums and formats device addresses for display.
 */
#include "Memory_Map.h"
#include "Little_Endian.h"

namespace Memory_Map {

uint32_t Byte_Sum(const char* bytes, int size)
{
    uint32_t sum = 0;
    // The cast to uint8_t makes 0xFF add 255, not -1 where char is signed; the sum wraps modulo
    // 2^32.
    for (int i = 0; i < size; ++i)
        sum += static_cast<uint8_t>(bytes[i]);
    return sum;
}

QByteArray Code_Checksum(const QByteArray& firmware)
{
    QByteArray out;
    Append_LE32(out, Byte_Sum(firmware.constData(), int(firmware.size())));
    return out;
}

QString Address_Text(uint32_t address)
{
    // Only the digits are uppercased, so the prefix stays "0x"; longer addresses are not cut.
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(5, u'0');
}

} // namespace Memory_Map
