// The serial bootloader's replies: a data reply and an acknowledge of any
// length and content.
#include "Boot_Frames.h"
#include "Fuzz_Input.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Copied so that a read past the reply's end is caught.
    const std::vector<uint8_t> reply(data, data + size);
    uint8_t block[Boot_Frames::Block_Size];
    int count = -1;
    const bool good = Boot_Frames::Decode_Data_Reply(reply.data(), reply.size(), block, count);
    Fuzz_Check(count >= 0 && count <= Boot_Frames::Block_Size);
    Fuzz_Check(!good || count == Boot_Frames::Block_Size);
    (void)Boot_Frames::Ack_Is_OK(reply.data(), reply.size());
    return 0;
}
