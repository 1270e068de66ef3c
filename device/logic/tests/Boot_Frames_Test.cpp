// The bootloader frames byte for byte, and how replies are judged.
#include "Boot_Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Boot_Frames;

namespace {

// Takes the length from the caller, so a frame needs no terminating null and a wrong length shows
// up in the comparison.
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
    // The checksum is an XOR, so this byte cancels the 127 before it and leaves 0xAB for the whole
    // block. Two letters are wanted there, as the lowercase checksum case below needs something to
    // change.
    b[Block_Size - 1] = Block_Checksum(b.data(), Block_Size - 1) ^ 0xAB; // checksum "AB"
    return b;
}

// A block of 128 bytes becomes 256 data digits and 2 checksum digits, 258 characters in all, with
// no line end.
std::string Reply_Of(const std::vector<uint8_t>& block)
{
    return Hex_Of(block) + Hex_Of({Block_Checksum(block.data(), block.size())});
}

} // namespace

TEST(Boot_Frames, Read_Request_For_Section_1_Is_Exact)
{
    uint8_t out[Frame_Buffer_Size];
    const size_t n = Build_Request(out, 0, 0x24000, Block_Size, Command_Read);
    // The block size 128 appears in hexadecimal as 0080 just before the carriage return, and the
    // read command as 03, where the write requests below have 02.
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
    // A single byte that is not zero makes the checksum equal to that byte, 5A. The two uniform
    // blocks both give 00, since 128 equal bytes cancel in pairs, so they alone could not show a
    // checksum that is stuck at zero.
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
        // 14 header digits, 256 data digits, 2 checksum digits and the carriage return make 273
        // characters.
        EXPECT_EQ(n, Write_Request_Size) << c.name;
        EXPECT_EQ(Text(out, n), "00004000020080" + c.data_and_checksum + "\r") << c.name;
    }
}

// A data reply is its 256 data digits and 2 checksum digits, whatever
// stands between them; anything that is not a data digit is skipped.
TEST(Boot_Frames, Data_Replies_Are_Judged_By_Digits_And_Checksum)
{
    const std::vector<uint8_t> block = Counting_Block();
    const std::string good = Reply_Of(block);
    const std::vector<uint8_t> zeros(Block_Size, 0);
    std::string bad_digit = good;
    // The G is skipped, so only 257 of the 258 digits remain and the reply stays incomplete
    // instead of being decoded with a wrong byte.
    bad_digit[10] = 'G';
    std::string lower_data = good;
    // Only the first letter is changed. The 255 data digits left then take the A of the checksum
    // as their 256th, and the B alone is no complete checksum.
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
    std::string noise_inside = good;
    // None of the inserted characters is a data digit. The first insert adds 4 characters, which
    // moves the checksum from 256 to 260, where the second adds 2 more; the reply therefore ends
    // at 258 + 6 = 264.
    noise_inside.insert(100, "~\r\n?");
    noise_inside.insert(256 + 4, "> ");
    // One byte too many: the 129th, 11, stands where the checksum is expected, while 128 equal
    // bytes give 00. The reply is complete at 258 but does not match.
    const std::vector<uint8_t> longer(Block_Size + 1, 0x11);

    struct Case
    {
        const char* name;
        std::string text;
        bool good;
        // Completeness and correctness are separate results: a wrong checksum still ends at 258
        // but is not good, while a reply short of digits has no end at all.
        size_t end; // where the reply ends (0: not complete)
    };
    const Case cases[] = {
        {"good reply", good, true, 258},
        {"good reply, more behind it", good + "\r\n00 O.K.", true, 258},
        {"one bad digit: one digit short", bad_digit, false, 0},
        {"lowercase data digit skipped: one digit short", lower_data, false, 0},
        {"lowercase checksum accepted", lower_checksum, true, 258},
        {"checksum not hex: one digit short", not_hex_checksum, false, 0},
        {"wrong checksum", good.substr(0, 256) + (good.substr(256) == "00" ? "01" : "00"), false, 258},
        {"257 characters", good.substr(1), false, 0},
        {"more than 128 bytes: the 129th is read as the checksum", Hex_Of(longer) + Hex_Of({0x11}), false,
         258},
        {"stray characters in front", "~?" + good, true, 260},
        {"line ends in front", "\r\n" + good, true, 260},
        {"noise among the digits and before the checksum", noise_inside, true, 264},
        // Stray bytes in front of the first 258 characters: 256 digits of an
        // all-zero block are no reply until its checksum is in.
        {"stray bytes in front of a zero block without its checksum", "\r\n" + Reply_Of(zeros).substr(0, 256),
         false, 0},
    };
    for (const Case& c : cases) {
        const auto* text = reinterpret_cast<const uint8_t*>(c.text.data());
        EXPECT_EQ(Data_Reply_End(text, c.text.size()), c.end) << c.name;
        uint8_t out[Block_Size];
        // Starts at a value no block can have, so a good reply passes only if the decoder really
        // sets the count.
        int count = -1;
        const bool ok = Decode_Data_Reply(text, c.text.size(), out, count);
        EXPECT_EQ(ok, c.good) << c.name;
        // The good replies all carry the counting block, so one comparison serves them all. For a
        // refused reply the table says nothing about the count or the buffer.
        if (c.good) {
            EXPECT_EQ(count, Block_Size) << c.name;
            EXPECT_EQ(std::vector<uint8_t>(out, out + Block_Size), block) << c.name;
        }
    }
}

// "O.K." at offset 3 or later of what arrived, whatever stands in front of
// it (line ends included) and whatever follows; at offsets 0 to 2 it is no
// acknowledge.
TEST(Boot_Frames, Acknowledge_Is_O_K_At_Offset_3_Or_Later)
{
    const struct
    {
        const char* text;
        // The offset just past the accepted "O.K.", 0 if there is none: "xxxO.K." has it at 3 and
        // ends at 7. In "O.K.00 O.K." the one at offset 0 does not count, and the search goes on
        // to the one at 7, which ends at 11.
        size_t end;
    } cases[] = {
        {"xxxO.K.", 7},         {"00 O.K.\r\n", 7},    {"O.K.", 0},     {"O.K.xxx", 0},
        {"xxxO.K", 0},          {"xxxo.k.", 0},        {"00 ERR.", 0},  {"", 0},
        {"\r\n O.K.", 7},       {"\n\r\nO.K.", 7},     {"\r\nO.K.", 0}, {"\r\n\r\n", 0},
        {"\r\nACKO.K.", 9},     {"\r\n> 00 O.K.", 11}, {"00 O.K.>", 7}, {"O.K.00 O.K.", 11},
        {"00 ERR.00 O.K.", 14}, {" O.K.", 0},
    };
    for (const auto& c : cases) {
        const std::string t = c.text;
        const auto* text = reinterpret_cast<const uint8_t*>(t.data());
        EXPECT_EQ(Ack_End(text, t.size()), c.end) << '"' << t << '"';
        // The yes-or-no answer must agree with the end offset for the same bytes, so both are
        // checked from one table.
        EXPECT_EQ(Ack_Is_OK(text, t.size()), c.end != 0) << '"' << t << '"';
    }
}

// What may hold a whole reply, against a device's regular tail.
TEST(Boot_Frames, A_Reply_Is_Told_From_A_Tail)
{
    // The number of bytes alone does not decide: eight bytes of line ends are a tail, and so is
    // "\r\n00 ERR" with six characters besides its line end, yet "00 ERR." with seven is a reply,
    // and "O.K." is one with only four.
    const struct
    {
        const char* text;
        bool reply;
    } cases[] = {
        {"", false},       {"\r\n", false},       {"\r\n> ", false},
        {">", false},      {"~?", false},         {"\r\n\r\n\r\n\r\n", false},
        {"00 O.K.", true}, {"O.K.", true},        {"00 ERR.", true},
        {"ERRBAD.", true}, {"\r\n00 ERR", false}, {"0123456789", true},
    };
    for (const auto& c : cases) {
        // The string keeps the bytes alive for the call and gives their length; the empty case
        // passes a length of 0.
        const std::string t = c.text;
        EXPECT_EQ(Holds_Reply(reinterpret_cast<const uint8_t*>(t.data()), t.size()), c.reply)
            << '"' << t << '"';
    }
}
