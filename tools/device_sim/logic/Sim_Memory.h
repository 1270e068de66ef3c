#pragma once
// The simulated device's program memory: sections 0 and 1, loadable from
// files at start and dumped to files on request.
#include "Memory_Map.h"
#include "Result.h"

#include <cstdint>
#include <string>
#include <vector>

class Sim_Memory
{
public:
    explicit Sim_Memory(uint8_t fill);
    // Places the file at the start of the section; fails when it cannot be
    // read or is larger than the section.
    Result<> Load(int section, const std::string& path);
    // True when the whole range lies inside one section.
    bool Holds(uint32_t address, uint32_t length) const;
    uint8_t* At(uint32_t address); // valid for addresses Holds() accepts
    // Writes section0.bin and section1.bin into dir, each whole or not at all.
    Result<> Dump(const std::string& dir) const;

private:
    int Section_Of(uint32_t address) const;
    std::vector<uint8_t> Bytes[Memory_Map::Section_Count];
};
