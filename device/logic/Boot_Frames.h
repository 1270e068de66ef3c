#pragma once
// The bootloader's ASCII frames: building the two requests and judging the
// two replies. Pure functions, no port.
#include "Memory_Map.h"

#include <cstddef>
#include <cstdint>

namespace Boot_Frames {

constexpr int Block_Size = Memory_Map::Block_Size;
constexpr int Command_Write = 2;
constexpr int Command_Read = 3;
constexpr size_t Read_Request_Size = 15;                   // 14 characters and CR
constexpr size_t Write_Request_Size = 17 + 2 * Block_Size; // 273
constexpr size_t Data_Reply_Size = 2 * Block_Size + 2;     // 258
// The link's buffers: the outgoing frame (Buff_Ser), and the most bytes one
// read of an acknowledge or of a data reply takes.
constexpr size_t Frame_Buffer_Size = 324;
constexpr size_t Ack_Buffer_Size = 259;
constexpr size_t Data_Buffer_Size = 321;
static_assert(Frame_Buffer_Size >= Write_Request_Size && Data_Buffer_Size >= Data_Reply_Size,
              "the buffers hold the frames of one block");
constexpr size_t Ack_Ok_Offset = 3; // "O.K." stands at offset 3 or later
constexpr size_t Ack_Min_Size = Ack_Ok_Offset + 4;
constexpr int Data_Digits = 2 * Block_Size; // the data digits of a data reply, before its 2 checksum digits

// XOR of the data bytes alone, starting from 0.
uint8_t Block_Checksum(const uint8_t* data, size_t n);

// Request without data: memory type, address, command, length, CR.
// Writes 15 bytes into out and returns 15.
size_t Build_Request(uint8_t* out, int tipo_memoria, uint32_t address, int length, int command);

// Request carrying the first length bytes of data, their checksum and CR.
// Writes 17 + 2 * length bytes into out (which holds Frame_Buffer_Size) and returns that count.
size_t Build_Data_Request(uint8_t* out, int tipo_memoria, uint32_t address, int length, int command,
                          const uint8_t* data);

// Where a data reply ends in text: just past its second checksum digit, or 0
// while it is not complete. A data reply is its 256 data digits ("0"-"9",
// "A"-"F"; any other character, lowercase letters too, is skipped) followed
// by two checksum digits in either case; whatever stands between them is
// skipped, so stray characters never shorten or shift a reply.
size_t Data_Reply_End(const uint8_t* text, size_t c);

// Decodes the data reply that text holds (up to Data_Reply_End) into block
// (room for Block_Size bytes). count receives the bytes decoded. Good when
// the reply is complete and its checksum matches its 128 bytes.
bool Decode_Data_Reply(const uint8_t* text, size_t c, uint8_t* block, int& count);

// Where an acknowledge ends in text: just past the first "O.K." that stands
// at offset 3 or later, whatever is in front of it (line ends included), or
// 0 when there is none. "O.K." at offsets 0 to 2 is no acknowledge.
size_t Ack_End(const uint8_t* text, size_t c);
bool Ack_Is_OK(const uint8_t* text, size_t c);

// Whether text may hold a whole reply: an "O.K.", or as many characters
// other than line ends as the shortest acknowledge has. A line end, a prompt
// or two stray characters do not; a second acknowledge, a refusal or a data
// reply do. It tells a reply left over (one request answered twice, or a
// reply that belongs to another request) from a device's regular tail.
bool Holds_Reply(const uint8_t* text, size_t c);

} // namespace Boot_Frames
