/*
 * Turns packets into datagrams and back, builds requests and judges replies. Encode seals header
 * and data with a checksum; Decode gives nothing for a datagram that breaks the format, so the
 * client treats a damaged one as lost. A reply goes through Decode, then Is_Reply_To, and its
 * status is judged last. The sequence number is the caller's to set.
 */
#include "Lan_Protocol.h"

#include "Little_Endian.h"

#include <array>

namespace Lan_Protocol {
namespace {

// One entry per byte value, worked out on the first call and kept. Entry 128, for example, shifts
// down to 1 in seven steps, and the eighth gives 0xEDB88320.
const std::array<uint32_t, 256>& Crc_Table()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Requests other than WRITE, and replies other than READ's, carry no data
// whatever their length field says.
bool Carries_Data(uint8_t opcode)
{
    return opcode == Op_Write || opcode == (Op_Read | Reply_Flag) || opcode == (Op_Info | Reply_Flag);
}

} // namespace

// The common reflected CRC-32, as zlib computes it; no bytes at all give 0.
uint32_t Crc32(const char* bytes, int size)
{
    uint32_t c = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i)
        c = Crc_Table()[(c ^ uint8_t(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The order of the fields must match the offsets in Decode. They take 14 bytes and the checksum 4,
// so a request without data is 18 bytes long.
QByteArray Encode(const Packet& packet)
{
    QByteArray out;
    out.reserve(Header_Size + packet.Data.size() + Crc_Size);
    out.append('L');
    out.append('F');
    out.append(char(Version));
    out.append(char(packet.Op_Code));
    Append_LE16(out, packet.Sequence);
    out.append(char(packet.Status));
    out.append(char(packet.Bank));
    Append_LE32(out, packet.Address);
    Append_LE16(out, packet.Length);
    out.append(packet.Data);
    Append_LE32(out, Crc32(out.constData(), int(out.size())));
    return out;
}

std::optional<Packet> Decode(const QByteArray& datagram)
{
    // Must come first: the fixed offsets below and the checksum's position rely on this size.
    if (datagram.size() < Header_Size + Crc_Size)
        return std::nullopt;
    if (datagram[0] != 'L' || datagram[1] != 'F' || uint8_t(datagram[2]) != Version)
        return std::nullopt;
    const int body = datagram.size() - Crc_Size;
    if (Crc32(datagram.constData(), body) != Get_LE32(datagram.constData() + body))
        return std::nullopt;

    Packet p;
    p.Op_Code = uint8_t(datagram[3]);
    p.Sequence = Get_LE16(datagram.constData() + 4);
    p.Status = uint8_t(datagram[6]);
    p.Bank = uint8_t(datagram[7]);
    p.Address = Get_LE32(datagram.constData() + 8);
    p.Length = Get_LE16(datagram.constData() + 12);
    p.Data = datagram.mid(Header_Size, body - Header_Size);
    // INFO has a rule of its own: its Length repeats the request's, as Is_Reply_To demands, and so
    // does not tell the data size.
    if (p.Op_Code == (Op_Info | Reply_Flag)) {
        if (p.Data.size() != 4)
            return std::nullopt;
    } else if (Carries_Data(p.Op_Code)) {
        // A failed READ reply carries no data; every other data packet
        // carries exactly its length.
        const bool failed_read = p.Op_Code == (Op_Read | Reply_Flag) && p.Status != Status_Ok;
        if (!failed_read && p.Data.size() != p.Length)
            return std::nullopt;
    } else if (!p.Data.isEmpty()) {
        return std::nullopt;
    }
    return p;
}

// Retries keep their sequence number, so a late answer to an earlier send of the same request
// still counts. Status is not compared, since a refusal is an answer too.
bool Is_Reply_To(const Packet& reply, const Packet& request)
{
    return reply.Op_Code == (request.Op_Code | Reply_Flag) && reply.Sequence == request.Sequence
           && reply.Address == request.Address && reply.Length == request.Length;
}

Packet Info_Request()
{
    return Command_Request(Op_Info);
}

Packet Write_Request(uint8_t bank, uint32_t address, const QByteArray& block)
{
    Packet p;
    p.Op_Code = Op_Write;
    p.Bank = bank;
    p.Address = address;
    // The block must not exceed 65535 bytes: a larger size would wrap here, and Decode would
    // refuse the packet.
    p.Length = uint16_t(block.size());
    p.Data = block;
    return p;
}

Packet Read_Request(uint8_t bank, uint32_t address, uint16_t length)
{
    Packet p;
    p.Op_Code = Op_Read;
    p.Bank = bank;
    p.Address = address;
    p.Length = length;
    return p;
}

Packet Erase_Request(uint32_t address, uint16_t length)
{
    Packet p;
    p.Op_Code = Op_Erase;
    p.Address = address;
    p.Length = length;
    return p;
}

Packet Command_Request(Opcode opcode)
{
    Packet p;
    p.Op_Code = opcode;
    return p;
}

// The address is padded to five hex digits: 0x800 reads 0x00800.
Result<> Decode_Acknowledge(const Packet& reply)
{
    if (reply.Status != Status_Ok)
        return Fail(QStringLiteral("the device refused the request at 0x%1: %2")
                        .arg(reply.Address, 5, 16, QLatin1Char('0'))
                        .arg(Status_Text(reply.Status)));
    return {};
}

Result<uint32_t> Decode_Info_Reply(const Packet& reply)
{
    if (Result<> ack = Decode_Acknowledge(reply); !ack)
        return Fail(ack.Error_Message());
    if (reply.Data.size() != 4)
        return Fail(
            QStringLiteral("the device's INFO reply carries %1 bytes instead of 4").arg(reply.Data.size()));
    return Get_LE32(reply.Data.constData());
}

Result<QByteArray> Decode_Read_Reply(const Packet& reply)
{
    // The status goes first: Decode lets a failed READ reply through without its data, which would
    // otherwise be reported as a wrong length.
    if (Result<> ack = Decode_Acknowledge(reply); !ack)
        return Fail(ack.Error_Message());
    if (reply.Data.size() != reply.Length)
        return Fail(QStringLiteral("the device's READ reply at 0x%1 carries %2 bytes instead of %3")
                        .arg(reply.Address, 5, 16, QLatin1Char('0'))
                        .arg(reply.Data.size())
                        .arg(reply.Length));
    return reply.Data;
}

QString Status_Text(uint8_t status)
{
    switch (status) {
    case Status_Ok:
        return QStringLiteral("OK");
    case Status_Bad_Address:
        return QStringLiteral("address outside the device memory");
    case Status_Bad_Opcode:
        return QStringLiteral("unknown request");
    case Status_Bad_Length:
        return QStringLiteral("bad length");
    // An unlisted code keeps its number in the message.
    default:
        return QStringLiteral("status %1").arg(status);
    }
}

} // namespace Lan_Protocol
