#pragma once
// Fills the governed fields of the device configuration record and the
// two device ID tables from the stored texts of ParGen.xml.
#include "Device_Record.h"
#include "Memory_Map.h"
#include "Par_Gen_Raw.h"
#include <array>
#include <cstdint>

// The content of bankK2.bin: the first table (the slave port on slot 2)
// then the second, one device ID per byte, 0xFF where there is none.
using Device_ID_Tables = std::array<uint8_t, Memory_Map::ID_Tables_Size>;

// Conversions from stored list positions to the record's codes.
uint32_t Baud_Code(int position);        // 0..7 -> 1200..115200, anything else 115200
uint8_t Parity_Code_P1(int position);    // master port, slave port 0
uint8_t Parity_Code_P2(int position);    // slave port 1
uint8_t Stop_Bits_Code_S1(int position); // master port, slave port 0
uint8_t Stop_Bits_Code_S2(int position); // slave port 1

// `raw` is null when the configuration has no ParGen.xml: then nothing is
// touched and the record keeps its defaults. Otherwise the ID tables are
// reset to 0xFF and refilled, and every governed field is written.
void Load_Record_Parameters(const Par_Gen_Raw* raw, Device_Record& record, Device_ID_Tables& tables);
