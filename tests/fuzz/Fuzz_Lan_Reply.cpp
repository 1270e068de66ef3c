// Datagrams of the Ethernet boot loader: whatever arrives, a packet that
// decodes encodes again to the same datagram.
#include "Fuzz_Input.h"
#include "Lan_Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto packet = Lan_Protocol::Decode(datagram);
    if (packet)
        Fuzz_Check(Lan_Protocol::Encode(*packet) == datagram);
    return 0;
}
