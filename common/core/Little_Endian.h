/*
 * Reads, writes and appends 16 and 32 bit numbers bytewise through Qt, so neither the host's byte
 * order nor the address's alignment matters.
 */
#pragma once
// Numbers stored least significant byte first, the byte order of the
// device's records and tables.
#include <QByteArray>
#include <QtEndian>

#include <cstdint>

inline uint16_t Get_LE16(const void* at)
{
    return qFromLittleEndian<quint16>(at);
}

inline uint32_t Get_LE32(const void* at)
{
    return qFromLittleEndian<quint32>(at);
}

inline void Put_LE16(void* at, uint16_t value)
{
    qToLittleEndian<quint16>(value, at);
}

inline void Put_LE32(void* at, uint32_t value)
{
    qToLittleEndian<quint32>(value, at);
}

inline void Append_LE16(QByteArray& out, uint16_t value)
{
    // The old size is kept as an offset, not a pointer, because resize may move the buffer.
    const qsizetype at = out.size();
    out.resize(at + 2);
    Put_LE16(out.data() + at, value);
}

inline void Append_LE32(QByteArray& out, uint32_t value)
{
    const qsizetype at = out.size();
    out.resize(at + 4);
    Put_LE32(out.data() + at, value);
}
