#pragma once
// Packets of the UDP boot-loader protocol spoken by LanFlash and by the
// simulated device: building them, checking what arrives, and what each
// reply says.
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace Lan_Protocol {

constexpr uint8_t Version = 1;
constexpr int Header_Size = 14;
constexpr int Crc_Size = 4;
constexpr int Max_Block = 512;
constexpr uint8_t Reply_Flag = 0x80;

enum Opcode : uint8_t
{
    Op_Info = 0x01,
    Op_Write = 0x02,
    Op_Read = 0x03,
    Op_Erase = 0x04,
    Op_Go_To_App = 0x05,
    Op_Go_To_Boot = 0x06,
};

enum Status : uint8_t
{
    Status_Ok = 0,
    Status_Bad_Address = 1,
    Status_Bad_Opcode = 2,
    Status_Bad_Length = 3,
};

struct Packet
{
    uint8_t Op_Code = 0;
    uint16_t Sequence = 0;
    uint8_t Status = 0;
    uint8_t Bank = 0;
    uint32_t Address = 0;
    uint16_t Length = 0;
    QByteArray Data;
};

// CRC-32 (IEEE 802.3, reflected, as zlib's crc32).
uint32_t Crc32(const char* bytes, int size);

// The datagram of a packet: header, data, CRC.
QByteArray Encode(const Packet& packet);

// The packet of a datagram, or nothing when its size, magic, version, data
// length or CRC is wrong.
std::optional<Packet> Decode(const QByteArray& datagram);

// True when reply answers request: opcode + 0x80, same sequence, address
// and length.
bool Is_Reply_To(const Packet& reply, const Packet& request);

// The client's requests (sequence 0: the client numbers them as it sends).
Packet Info_Request();
Packet Write_Request(uint8_t bank, uint32_t address, const QByteArray& block);
Packet Read_Request(uint8_t bank, uint32_t address, uint16_t length);
Packet Erase_Request(uint32_t address, uint16_t length);
// GO_TO_APP to the boot loader, GO_TO_BOOT to the application.
Packet Command_Request(Opcode opcode);

// What a reply that answers its request says. A status other than OK is a
// failure that names the block's address and the status.
Result<uint32_t> Decode_Info_Reply(const Packet& reply);   // the size of the device memory
Result<QByteArray> Decode_Read_Reply(const Packet& reply); // the bytes read
Result<> Decode_Acknowledge(const Packet& reply);          // WRITE, ERASE, GO_TO_APP

QString Status_Text(uint8_t status);

} // namespace Lan_Protocol
