/*
 * Writes requests as hex text and finds, checks and decodes replies in received text. The reply
 * functions keep no state and scan from the start of what they are given, so a caller can append
 * each new piece and ask again. Data_Reply_End and Decode_Data_Reply must skip the same
 * characters, or the end found would not fit the bytes decoded.
 */
#include "Boot_Frames.h"

#include <cstring>

namespace Boot_Frames {

namespace {

const char Hex_Digits[] = "0123456789ABCDEF";

// Writes the highest digit first and moves out past the text, so calls can follow one another.
// Bits above the given digits are dropped: 0x1A5 with 2 digits gives "A5".
void Put_Hex(uint8_t*& out, uint32_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
        *out++ = static_cast<uint8_t>(Hex_Digits[(value >> (4 * i)) & 0xF]);
}

// Uppercase data digit, or -1.
int Data_Digit(uint8_t ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Checksum digit in either case, or -1.
int Any_Case_Digit(uint8_t ch)
{
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return Data_Digit(ch);
}

// The command goes out before the length, unlike the parameter order. Type 1, address 0x1234,
// length 128 and command 3 give "01", "001234", "03", "0080".
uint8_t* Put_Header(uint8_t* out, int tipo_memoria, uint32_t address, int length, int command)
{
    Put_Hex(out, static_cast<uint32_t>(tipo_memoria), 2);
    Put_Hex(out, address, 6);
    Put_Hex(out, static_cast<uint32_t>(command), 2);
    Put_Hex(out, static_cast<uint32_t>(length), 4);
    return out;
}

} // namespace

uint8_t Block_Checksum(const uint8_t* data, size_t n)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum ^= data[i];
    return sum;
}

size_t Build_Request(uint8_t* out, int tipo_memoria, uint32_t address, int length, int command)
{
    uint8_t* p = Put_Header(out, tipo_memoria, address, length, command);
    *p++ = 0x0D;
    return static_cast<size_t>(p - out);
}

size_t Build_Data_Request(uint8_t* out, int tipo_memoria, uint32_t address, int length, int command,
                          const uint8_t* data)
{
    uint8_t* p = Put_Header(out, tipo_memoria, address, length, command);
    for (int i = 0; i < length; ++i)
        Put_Hex(p, data[i], 2);
    Put_Hex(p, Block_Checksum(data, static_cast<size_t>(length)), 2);
    *p++ = 0x0D;
    return static_cast<size_t>(p - out);
}

size_t Data_Reply_End(const uint8_t* text, size_t c)
{
    int data = 0;
    int checksum = 0;
    for (size_t i = 0; i < c; ++i) {
        if (data < Data_Digits) {
            data += Data_Digit(text[i]) >= 0 ? 1 : 0;
        } else if (Any_Case_Digit(text[i]) >= 0 && ++checksum == 2) {
            return i + 1;
        }
    }
    return 0;
}

bool Decode_Data_Reply(const uint8_t* text, size_t c, uint8_t* block, int& count)
{
    count = 0;
    uint8_t sum = 0;
    // The first digit of a byte waits here until its second comes; -1 means none is waiting. "4"
    // then "1" gives 0x41.
    int high = -1;
    int checksum = 0;
    int checksum_digits = 0;
    for (size_t i = 0; i < c && checksum_digits < 2; ++i) {
        // Tested before anything is stored, so block is never written past its end and later
        // digits go to the checksum.
        if (count == Block_Size) {
            const int digit = Any_Case_Digit(text[i]);
            if (digit >= 0)
                checksum = checksum << 4 | digit, ++checksum_digits;
            continue;
        }
        const int digit = Data_Digit(text[i]);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
            continue;
        }
        block[count] = static_cast<uint8_t>((high << 4) | digit);
        sum ^= block[count++];
        high = -1;
    }
    return checksum_digits == 2 && checksum == sum;
}

size_t Ack_End(const uint8_t* text, size_t c)
{
    // With fewer than 7 characters the loop never runs and the result is 0. In "01 O.K." the match
    // is at 3 and the result is 7.
    for (size_t at = Ack_Ok_Offset; at + 4 <= c; ++at)
        if (std::memcmp(text + at, "O.K.", 4) == 0)
            return at + 4;
    return 0;
}

bool Ack_Is_OK(const uint8_t* text, size_t c)
{
    return Ack_End(text, c) != 0;
}

bool Holds_Reply(const uint8_t* text, size_t c)
{
    size_t body = 0;
    for (size_t i = 0; i < c; ++i) {
        if (i + 4 <= c && std::memcmp(text + i, "O.K.", 4) == 0)
            return true;
        // Line ends do not count: "\r\nabc" has a body of 3, below the 7 needed.
        body += text[i] == '\r' || text[i] == '\n' ? 0 : 1;
    }
    return body >= Ack_Min_Size;
}

} // namespace Boot_Frames
