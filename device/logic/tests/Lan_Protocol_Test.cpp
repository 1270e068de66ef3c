/*
 * Pins down the datagram format and the rules by which both ends accept or drop a packet. Packets
 * are filled in by hand or by the request builders, turned into bytes by Encode and read again by
 * Decode, which gives no value for a damaged datagram. A decoded reply is then matched to its
 * request and handed to the decoder for its kind, which yields the data or an error text. The
 * tests work on bytes in memory, with no socket, and share no state.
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
    p.Op_Code = Op_Write;
    p.Sequence = 0x0102;
    p.Bank = 2;
    p.Address = 0x07000;
    p.Length = 3;
    p.Data = QByteArray("\x01\x02\x03", 3);
    // Fields are little-endian: sequence 0x0102 appears as 02 01, address 0x07000 as 00 70 00 00
    // and length 3 as 03 00. The values are chosen so that a swapped byte order shows.
    const QByteArray expected_head = QByteArray::fromHex("4c46010202010002"
                                                         "00700000"
                                                         "0300"
                                                         "010203");
    const QByteArray bytes = Encode(p);
    // 14 bytes of header, 3 of data and 4 of CRC.
    ASSERT_EQ(bytes.size(), 14 + 3 + 4);
    EXPECT_EQ(bytes.left(17).toHex(), expected_head.toHex());
    // The CRC covers header and data, the first 17 bytes, and follows them. It is compared as it
    // lies in this machine's memory, which matches the wire order on a little-endian host.
    const uint32_t crc = Crc32(bytes.constData(), 17);
    EXPECT_EQ(bytes.mid(17).toHex(), QByteArray::fromRawData(reinterpret_cast<const char*>(&crc), 4).toHex());
}

TEST(Lan_Protocol, Round_Trip_Keeps_Every_Field)
{
    Packet p;
    // The reply flag is needed for the round trip: a read request that carried data would be
    // dropped by Decode.
    p.Op_Code = Op_Read | Reply_Flag;
    p.Sequence = 65535;
    p.Status = Status_Ok;
    p.Bank = 1;
    // Takes more than 16 bits, so an address cut to two bytes would not survive.
    p.Address = 0x8FFFF;
    p.Length = 4;
    p.Data = QByteArray("\xde\xad\xbe\xef", 4);
    const auto back = Decode(Encode(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Op_Code, p.Op_Code);
    EXPECT_EQ(back->Sequence, p.Sequence);
    EXPECT_EQ(back->Bank, p.Bank);
    EXPECT_EQ(back->Address, p.Address);
    EXPECT_EQ(back->Length, p.Length);
    EXPECT_EQ(back->Data, p.Data);
}

TEST(Lan_Protocol, Damaged_Datagrams_Are_Dropped)
{
    Packet p;
    p.Op_Code = Op_Write;
    p.Address = 0x8000;
    p.Length = 2;
    p.Data = QByteArray("ab");
    const QByteArray good = Encode(p);

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    QByteArray flipped = good;
    // Index 15 is the second data byte, after the 14 of the header. 'b' becomes 'c' while header
    // and length stay right, so the CRC has to catch it.
    flipped[15] = char(flipped[15] ^ 0x01);
    QByteArray bad_magic = good;
    bad_magic[0] = 'X';
    // Made through Encode after the length was changed, so it tests the length rule and not the
    // CRC.
    Packet short_data = p;
    short_data.Length = 5; // says 5, carries 2
    // Length and data agree here; what is wrong is that a read request carries data at all.
    Packet read_request_with_data;
    read_request_with_data.Op_Code = Op_Read;
    read_request_with_data.Length = 2;
    read_request_with_data.Data = QByteArray("zz");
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
    // Shows that the undamaged datagram passes, so the failures above come from the damage.
    EXPECT_TRUE(Decode(good).has_value());
}

TEST(Lan_Protocol, Reply_Must_Match_Opcode_Sequence_Address_And_Length)
{
    Packet request;
    request.Op_Code = Op_Write;
    request.Sequence = 7;
    request.Address = 0x7000;
    request.Length = 512;
    Packet reply = request;
    reply.Op_Code = Op_Write | Reply_Flag;
    EXPECT_TRUE(Is_Reply_To(reply, request));

    // Stands for a late answer to the request before. Taken as the current reply, it would
    // acknowledge a block the device may not have received.
    Packet stale = reply;
    stale.Sequence = 6;
    Packet other_block = reply;
    other_block.Address = 0x7200;
    Packet echo = request; // a request is no reply
    EXPECT_FALSE(Is_Reply_To(stale, request));
    EXPECT_FALSE(Is_Reply_To(other_block, request));
    EXPECT_FALSE(Is_Reply_To(echo, request));
}

TEST(Lan_Protocol, Every_Reply_Is_Decoded_With_Its_Status)
{
    // Works on its own copy of the request and leaves Length as it was asked for. The result goes
    // straight to the reply decoders without Encode and Decode, so a reply with too few bytes gets
    // as far as the check under test.
    const auto reply_to = [](Packet request, uint8_t status, const QByteArray& data) {
        request.Op_Code = uint8_t(request.Op_Code | Reply_Flag);
        request.Status = status;
        request.Data = data;
        return request;
    };
    // Four bytes from 0x8FFFE would end at 0x90002, past a memory of 0x90000 bytes. The address
    // comes back in the refusal texts.
    const Packet write = Write_Request(1, 0x8FFFE, QByteArray(4, 'x'));
    const Packet read = Read_Request(2, 0x7000, 3);
    // Turns success and failure alike into text, so one table can hold both kinds of outcome.
    const auto show = [](const auto& result, auto value_text) {
        return result.Is_Ok() ? value_text(result.Value())
                              : QStringLiteral("fail: ") + result.Error_Message();
    };
    const auto hex = [](uint32_t v) { return QString::number(v, 16); };
    const auto bytes = [](const QByteArray& b) { return QString::fromLatin1(b); };
    // Separate from show because an acknowledgement has no value to print.
    const auto ack = [](const Result<>& r) {
        return r.Is_Ok() ? QStringLiteral("ok") : QStringLiteral("fail: ") + r.Error_Message();
    };
    const QString refused = QStringLiteral("fail: the device refused the request at 0x8fffe: ");
    struct Case
    {
        const char* name;
        QString outcome;
        QString expected;
    };
    // The decoding happens while this table is built; the loop afterwards just compares texts. In
    // the first case the bytes 00 00 09 00 are 0x00090000, printed as 90000.
    const Case cases[] = {
        {"memory size from INFO, little-endian",
         show(Decode_Info_Reply(reply_to(Info_Request(), Status_Ok, QByteArray::fromHex("00000900"))), hex),
         QStringLiteral("90000")},
        {"INFO with three bytes",
         show(Decode_Info_Reply(reply_to(Info_Request(), Status_Ok, QByteArray::fromHex("000009"))), hex),
         QStringLiteral("fail: the device's INFO reply carries 3 bytes instead of 4")},
        {"READ data", show(Decode_Read_Reply(reply_to(read, Status_Ok, "abc")), bytes),
         QStringLiteral("abc")},
        {"READ shorter than asked", show(Decode_Read_Reply(reply_to(read, Status_Ok, "ab")), bytes),
         QStringLiteral("fail: the device's READ reply at 0x07000 carries 2 bytes instead of 3")},
        {"WRITE acknowledged", ack(Decode_Acknowledge(reply_to(write, Status_Ok, {}))), QStringLiteral("ok")},
        {"WRITE refused", ack(Decode_Acknowledge(reply_to(write, Status_Bad_Address, {}))),
         refused + QStringLiteral("address outside the device memory")},
        {"WRITE too long", ack(Decode_Acknowledge(reply_to(write, Status_Bad_Length, {}))),
         refused + QStringLiteral("bad length")},
        {"status of no known meaning", ack(Decode_Acknowledge(reply_to(write, 9, {}))),
         refused + QStringLiteral("status 9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.outcome, c.expected) << c.name;
}

// Each request the client builds is a datagram the device accepts as built
// (a request with data where none belongs would be dropped).
TEST(Lan_Protocol, Built_Requests_Pass_The_Device_Checks)
{
    for (const Packet& p : {Write_Request(2, 0x07000, QByteArray(512, 'k')), Read_Request(1, 0x8000, 100),
                            Erase_Request(0x7000, 512), Info_Request(), Command_Request(Op_Go_To_App)}) {
        const auto back = Decode(Encode(p));
        ASSERT_TRUE(back.has_value()) << int(p.Op_Code);
        // For the read request, Length is the number of bytes asked for, 100, while Data stays
        // empty. Decode must accept this and not treat it as a length that differs from the data.
        EXPECT_EQ(back->Length, p.Length) << int(p.Op_Code);
        EXPECT_EQ(back->Address, p.Address) << int(p.Op_Code);
        EXPECT_EQ(back->Data, p.Data) << int(p.Op_Code);
    }
}
