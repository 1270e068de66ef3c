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
constexpr size_t Ack_Ok_Offset = 3; // "O.K." sits at offsets 3 to 6
constexpr size_t Ack_Min_Size = Ack_Ok_Offset + 4;
constexpr size_t Ack_Reply_Size = Ack_Min_Size; // an acknowledge is exactly its 7 characters

// XOR of the data bytes alone, starting from 0.
uint8_t Block_Checksum(const uint8_t* data, size_t n);

// Request without data: memory type, address, command, length, CR.
// Writes 15 bytes into out and returns 15.
size_t Build_Request(uint8_t* out, int tipo_memoria, uint32_t address, int length, int command);

// Request carrying the first length bytes of data, their checksum and CR.
// Writes 17 + 2 * length bytes into out (which holds Frame_Buffer_Size) and returns that count.
size_t Build_Data_Request(uint8_t* out, int tipo_memoria, uint32_t address, int length, int command,
                          const uint8_t* data);

// Decodes a data reply of c characters into block (room for Block_Size bytes).
// Data digits are "0"-"9" and "A"-"F"; anything else (lowercase letters too) is
// skipped. The last two characters are the checksum, in either case.
// count receives the number of bytes decoded (at most Block_Size; decoding
// stops counting there and the reply is bad).
// Good only when the checksum matches and exactly Block_Size bytes were
// decoded: a reply with stray bytes in front can hide a byte short of a block
// behind a matching checksum (for a block whose XOR is 0), and taking such a
// short block would shift every later byte of a read-back file.
bool Decode_Data_Reply(const uint8_t* text, size_t c, uint8_t* block, int& count);

// The count of line-end characters (CR, LF) at the start of text. A device
// may end its replies with a line end that reaches the updater only after
// the next request has gone out; it then stands in front of the next reply
// and must not move the reply's offsets.
size_t Leading_Line_Ends(const uint8_t* text, size_t c);

// An acknowledge is judged by its offsets 3 to 6 alone, counted after any
// line ends in front of it.
bool Ack_Is_OK(const uint8_t* text, size_t c);

} // namespace Boot_Frames
