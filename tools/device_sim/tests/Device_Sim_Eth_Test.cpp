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
    QString error;
    ASSERT_TRUE(client.Open(QStringLiteral("127.0.0.1"), sim.Udp_Port(), &error));
    Lan_Protocol::Packet write;
    write.opcode = Lan_Protocol::Op_Write;
    write.address = 0x80000;
    write.data = QByteArray::fromHex("0311FF05");
    write.length = 4;
    Lan_Protocol::Packet reply;
    ASSERT_TRUE(client.Transact(write, &reply, &error)) << error.toStdString();

    Lan_Protocol::Packet past_end = write;
    past_end.address = 0x8FFFE;
    EXPECT_FALSE(client.Transact(past_end, &reply, &error));
    EXPECT_EQ(reply.status, Lan_Protocol::Status_Bad_Address);

    const QByteArray memory = sim.Ethernet_Memory();
    ASSERT_EQ(memory.size(), 0x90000);
    EXPECT_EQ(memory.mid(0x80000, 4), QByteArray::fromHex("0311FF05"));
    EXPECT_EQ(memory.mid(0x7FFFC, 4), QByteArray(4, char(0xFF)));
}
