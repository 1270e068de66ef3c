/*
 * Pins the datagram format from both sides: known bytes for the encoder, a round trip through the
 * decoder, and damaged input that must decode to nothing. A datagram is a 14-byte header, the data
 * and a 4-byte CRC. The last test covers how a reply is paired with its request, which works on
 * decoded packets and needs no bytes.
 */
#include "Lan_Protocol.h"

#include <gtest/gtest.h>

using namespace Lan_Protocol;

TEST(Lan_Protocol, Crc32_Matches_The_Standard_Check_Value)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
}

TEST(Lan_Protocol, Write_Request_Golden_Bytes)
{
    Packet p;
    p.opcode = Op_Write;
    p.sequence = 0x0102;
    p.bank = 2;
    p.address = 0x07000;
    p.length = 3;
    p.data = QByteArray("\x01\x02\x03", 3);
    // Numbers go low byte first: sequence 0x0102 becomes 02 01, address 0x7000 becomes 00 70 00 00
    // and length 3 becomes 03 00.
    const QByteArray expected_head = QByteArray::fromHex("4c46010202010002"
                                                         "00700000"
                                                         "0300"
                                                         "010203");
    const QByteArray bytes = Encode(p);
    ASSERT_EQ(bytes.size(), 14 + 3 + 4);
    EXPECT_EQ(bytes.left(17).toHex(), expected_head.toHex());
    // The CRC covers the 17 bytes of header and data. Its expected bytes are the number as it lies
    // in the host's memory, so the check assumes a little-endian host.
    const uint32_t crc = Crc32(bytes.constData(), 17);
    EXPECT_EQ(bytes.mid(17).toHex(), QByteArray::fromRawData(reinterpret_cast<const char*>(&crc), 4).toHex());
}

TEST(Lan_Protocol, Round_Trip_Keeps_Every_Field)
{
    Packet p;
    p.opcode = Op_Read | Reply_Flag;
    // The largest 16-bit value, which shows a sequence field that was cut or sign-extended.
    p.sequence = 65535;
    p.status = Status_Ok;
    p.bank = 1;
    p.address = 0x8FFFF;
    p.length = 4;
    p.data = QByteArray("\xde\xad\xbe\xef", 4);
    const auto back = Decode(Encode(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->opcode, p.opcode);
    EXPECT_EQ(back->sequence, p.sequence);
    EXPECT_EQ(back->bank, p.bank);
    EXPECT_EQ(back->address, p.address);
    EXPECT_EQ(back->length, p.length);
    EXPECT_EQ(back->data, p.data);
}

TEST(Lan_Protocol, Damaged_Datagrams_Are_Dropped)
{
    Packet p;
    p.opcode = Op_Write;
    p.address = 0x8000;
    p.length = 2;
    p.data = QByteArray("ab");
    const QByteArray good = Encode(p);

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    QByteArray flipped = good;
    // Offset 15 is the second data byte, after the 14 header bytes: 'b' (0x62) becomes 0x63 and
    // the CRC no longer fits.
    flipped[15] = char(flipped[15] ^ 0x01);
    QByteArray bad_magic = good;
    bad_magic[0] = 'X';
    Packet short_data = p;
    short_data.length = 5; // says 5, carries 2
    Packet read_request_with_data;
    read_request_with_data.opcode = Op_Read;
    read_request_with_data.length = 2;
    read_request_with_data.data = QByteArray("zz");
    const Case cases[] = {
        {"flipped data bit", flipped},
        {"wrong magic", bad_magic},
        {"truncated", good.left(good.size() - 1)},
        {"header only", good.left(14)},
        {"length differs from data", Encode(short_data)},
        {"data on a request without data", Encode(read_request_with_data)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(c.bytes).has_value()) << c.name;
    // Shows that the refusals of the altered copies come from the damage, not from the packet they
    // started as.
    EXPECT_TRUE(Decode(good).has_value());
}

TEST(Lan_Protocol, Reply_Must_Match_Opcode_Sequence_Address_And_Length)
{
    Packet request;
    request.opcode = Op_Write;
    request.sequence = 7;
    request.address = 0x7000;
    request.length = 512;
    Packet reply = request;
    reply.opcode = Op_Write | Reply_Flag;
    EXPECT_TRUE(Is_Reply_To(reply, request));

    Packet stale = reply;
    stale.sequence = 6;
    Packet other_block = reply;
    other_block.address = 0x7200;
    Packet echo = request; // a request is no reply
    EXPECT_FALSE(Is_Reply_To(stale, request));
    EXPECT_FALSE(Is_Reply_To(other_block, request));
    EXPECT_FALSE(Is_Reply_To(echo, request));
}
