// The simulated device's Ethernet side, as a test starts it.
#include "Device_Sim_Runner.h"
#include "Lan_Client.h"

#include <gtest/gtest.h>

TEST(Device_Sim, Ethernet_Side_Stores_What_It_Is_Sent_And_Dumps_It)
{
    Device_Sim_Options options;
    options.udp = true;
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    ASSERT_NE(sim.Udp_Port(), 0);

    Lan_Client client({200, 5});
    ASSERT_TRUE(client.Open(QStringLiteral("127.0.0.1"), sim.Udp_Port()).Is_Ok());
    Lan_Protocol::Packet write;
    write.opcode = Lan_Protocol::Op_Write;
    write.address = 0x80000;
    write.data = QByteArray::fromHex("0311FF05");
    // Matches the four bytes of data above.
    write.length = 4;
    const Result<Lan_Protocol::Packet> written = client.Transact(write);
    ASSERT_TRUE(written.Is_Ok()) << written.Error_Message().toStdString();
    EXPECT_TRUE(Lan_Protocol::Decode_Acknowledge(written.Value()).Is_Ok());

    Lan_Protocol::Packet past_end = write;
    // Four bytes from 0x8FFFE would end at 0x90002, two past the end of the memory at 0x90000.
    past_end.address = 0x8FFFE;
    const Result<Lan_Protocol::Packet> refused = client.Transact(past_end);
    // A refusal is still a reply: the exchange itself succeeds, and only decoding the acknowledge
    // fails.
    ASSERT_TRUE(refused.Is_Ok()) << refused.Error_Message().toStdString();
    EXPECT_FALSE(Lan_Protocol::Decode_Acknowledge(refused.Value()).Is_Ok());
    EXPECT_EQ(refused.Value().status, Lan_Protocol::Status_Bad_Address);

    const QByteArray memory = sim.Ethernet_Memory();
    // 0x90000 bytes cover 0x00000 to 0x8FFFF, so an offset in the dump equals the device address.
    ASSERT_EQ(memory.size(), 0x90000);
    EXPECT_EQ(memory.mid(0x80000, 4), QByteArray::fromHex("0311FF05"));
    // The four bytes just below the write still hold the fill value, so it did not start too
    // early.
    EXPECT_EQ(memory.mid(0x7FFFC, 4), QByteArray(4, char(0xFF)));
}
