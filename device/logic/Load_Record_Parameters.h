#pragma once
// Fills the governed fields of the device configuration record and the
// two device ID tables from the stored texts of ParGen.xml, by the slot
// mapping and codes of the image layout.
#include "Device_Record.h"
#include "Image_Layout.h"
#include "Par_Gen_Raw.h"
#include <array>
#include <cstdint>

// The content of bankK2.bin: the first table (the slave port on slot 2)
// then the second, one device ID per byte, No_ID where there is none.
using Device_ID_Tables = std::array<uint8_t, Memory_Map::ID_Tables_Size>;

// `raw` is null when the configuration has no ParGen.xml: then nothing is
// touched and the record keeps its defaults. Otherwise the ID tables are
// reset to No_ID and refilled, and every governed field is written.
void Load_Record_Parameters(const Par_Gen_Raw* raw, Device_Record& record, Device_ID_Tables& tables);
