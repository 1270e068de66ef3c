// The bootloader frames byte for byte, and how replies are judged.
#include "Boot_Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Boot_Frames;

namespace {

std::string Text(const uint8_t* p, size_t n)
{
    return std::string(reinterpret_cast<const char*>(p), n);
}

std::string Hex_Of(const std::vector<uint8_t>& block)
{
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : block)
        s += {d[b >> 4], d[b & 15]};
    return s;
}

std::vector<uint8_t> Counting_Block()
{
    std::vector<uint8_t> b(Block_Size);
    for (int i = 0; i < Block_Size - 1; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    b[Block_Size - 1] = Block_Checksum(b.data(), Block_Size - 1) ^ 0xAB; // checksum "AB"
    return b;
}

std::string Reply_Of(const std::vector<uint8_t>& block)
{
    return Hex_Of(block) + Hex_Of({Block_Checksum(block.data(), block.size())});
}

} // namespace

TEST(Boot_Frames, Read_Request_For_Section_1_Is_Exact)
{
    uint8_t out[Frame_Buffer_Size];
    const size_t n = Build_Request(out, 0, 0x24000, Block_Size, Command_Read);
    EXPECT_EQ(Text(out, n), std::string("00024000030080\r"));
    EXPECT_EQ(n, Read_Request_Size);
}

TEST(Boot_Frames, Write_Requests_Are_Exact)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> block;
        std::string data_and_checksum;
    };
    std::vector<uint8_t> first_5a(Block_Size, 0);
    first_5a[0] = 0x5A;
    const Case cases[] = {
        {"zero block", std::vector<uint8_t>(Block_Size, 0x00), std::string(256, '0') + "00"},
        {"0xFF block", std::vector<uint8_t>(Block_Size, 0xFF), std::string(256, 'F') + "00"},
        {"0x5A first", first_5a, "5A" + std::string(254, '0') + "5A"},
    };
    for (const Case& c : cases) {
        uint8_t out[Frame_Buffer_Size];
        const size_t n = Build_Data_Request(out, 0, 0x04000, Block_Size, Command_Write, c.block.data());
        EXPECT_EQ(n, Write_Request_Size) << c.name;
        EXPECT_EQ(Text(out, n), "00004000020080" + c.data_and_checksum + "\r") << c.name;
    }
}

TEST(Boot_Frames, Data_Replies_Are_Judged_By_Digits_Checksum_And_Count)
{
    const std::vector<uint8_t> block = Counting_Block();
    const std::string good = Reply_Of(block);
    const std::vector<uint8_t> zeros(Block_Size, 0);
    std::string bad_digit = good;
    bad_digit[10] = 'G';
    std::string lower_data = good;
    for (size_t i = 0; i < 256; ++i)
        if (lower_data[i] >= 'A' && lower_data[i] <= 'F') {
            lower_data[i] = static_cast<char>(lower_data[i] - 'A' + 'a');
            break;
        }
    std::string lower_checksum = good;
    lower_checksum[256] = static_cast<char>(std::tolower(lower_checksum[256]));
    lower_checksum[257] = static_cast<char>(std::tolower(lower_checksum[257]));
    ASSERT_NE(lower_checksum, good) << "the fixture block must have a letter in its checksum";
    std::string not_hex_checksum = good;
    not_hex_checksum[257] = 'x';
    const std::vector<uint8_t> longer(Block_Size + 1, 0x11);

    struct Case
    {
        const char* name;
        std::string text;
        bool good;
        int count;
    };
    const Case cases[] = {
        {"good reply", good, true, 128},
        {"one bad digit", bad_digit, false, 127},
        {"lowercase data digit skipped", lower_data, false, 127},
        {"lowercase checksum accepted", lower_checksum, true, 128},
        {"checksum not hex", not_hex_checksum, false, 128},
        {"wrong checksum", good.substr(0, 256) + (good.substr(256) == "00" ? "01" : "00"), false, 128},
        {"257 characters", good.substr(1), false, 127},
        {"more than 128 bytes", Hex_Of(longer) + Hex_Of({0x11}), false, 128},
        {"stray bytes in front of a whole reply", "\r\n" + good, true, 128},
        // Stray bytes in front leave room for 254 digits in 258 characters:
        // an all-zero block then matches its checksum one byte short.
        {"stray bytes in front of a short zero block", "\r\n" + Reply_Of(zeros).substr(0, 256), false, 127},
    };
    for (const Case& c : cases) {
        uint8_t out[Block_Size];
        int count = -1;
        const bool ok =
            Decode_Data_Reply(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), out, count);
        EXPECT_EQ(ok, c.good) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        if (c.good) {
            EXPECT_EQ(std::vector<uint8_t>(out, out + Block_Size), block) << c.name;
        }
    }
}

// Line ends in front are the late tail of the previous reply: the offsets
// count from the first character after them, and only line ends are skipped.
TEST(Boot_Frames, Acknowledge_Is_Judged_By_Offsets_3_To_6)
{
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"xxxO.K.", true},       {"00 O.K.\r\n", true},   {"O.K.", false},     {"O.K.xxx", false},
        {"xxxO.K", false},       {"xxxo.k.", false},      {"00 ERR.", false},  {"", false},
        {"\r\nACKO.K.", true},   {"\n\r\n00 O.K.", true}, {"\r\nO.K.", false}, {"\r\n\r\n", false},
        {" \r\nACKO.K.", false}, {"\r\nACKO.K", false},
    };
    for (const auto& c : cases) {
        const std::string t = c.text;
        EXPECT_EQ(Ack_Is_OK(reinterpret_cast<const uint8_t*>(t.data()), t.size()), c.ok) << '"' << t << '"';
    }
}
