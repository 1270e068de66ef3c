// The Ethernet session against the simulated boot loader, run in-process
// on 127.0.0.1 with short timings.
#include "Ethernet_Device_Session.h"

#include "Eth_Boot_Loader.h"
#include "Event_Loop_Wait.h"
#include "Lan_Protocol.h"
#include "Random_Bytes.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Milliseconds to wait for a reply, and the number of attempts. A device that does not answer is
// thus given up quickly.
const Lan_Client_Timing Short_Timing{30, 2};

// The firmware length is no multiple of the 512-byte block: 5000 = 9 * 512 + 392, so a short last
// block is covered as well. The record and the ID tables fill whole blocks.
Device_Content Sample_Content()
{
    Device_Content c;
    c.Firmware = Random_Bytes(5000, 1);
    c.Record_Image = Random_Bytes(2048, 2);
    c.ID_Tables = Random_Bytes(512, 3);
    return c;
}

// A simulated boot loader bound on 127.0.0.1; answering only once started.
struct Sim_Device
{
    // Port 0 lets the system pick a free port, so tests do not collide with each other or with a
    // real service; the session must therefore ask for Boot_Port(). A constructor cannot use
    // ASSERT, which returns from the function, so the result goes into Bound for the test to
    // assert.
    explicit Sim_Device(uint32_t memory_size = Eth_Boot_Loader::Default_Memory_Size) : Device(memory_size)
    {
        QString error;
        Bound = Device.Bind(QStringLiteral("127.0.0.1"), 0, &error)
                && Device.Bind_Application(QStringLiteral("127.0.0.1"), 0, &error);
        EXPECT_TRUE(Bound) << error.toStdString();
    }
    // Stops the device also when an ASSERT leaves the test early. Tests that stop it themselves
    // reach Stop a second time here.
    ~Sim_Device() { Device.Stop(); }

    Eth_Boot_Loader Device;
    bool Bound = false;
};

// Needs at least four bytes. The casts to uint8_t matter where char is signed: a byte such as 0xF0
// would otherwise be widened with ones and spoil the higher bytes.
uint32_t Le32(const QByteArray& bytes)
{
    return uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 | uint32_t(uint8_t(bytes[2])) << 16
           | uint32_t(uint8_t(bytes[3])) << 24;
}

} // namespace

// Firmware and configuration through the session's parts leave exactly the
// inputs and the firmware's byte sum in the device, and nothing else.
TEST(Ethernet_Device_Session, Parts_Put_Exactly_The_Inputs_And_The_Checksum_Into_The_Device)
{
    Sim_Device sim;
    ASSERT_TRUE(sim.Bound);
    sim.Device.Start();
    const Device_Content content = Sample_Content();
    Ethernet_Device_Session session(QStringLiteral("127.0.0.1"), sim.Device.Boot_Port(), Short_Timing);

    ASSERT_TRUE(session.Open().Ok());
    // One list collects the progress of both parts, which the checks further down rely on.
    QList<int> percents;
    const Progress_Sink sink = [&percents](int p) { percents << p; };
    const Device_Outcome firmware = session.Write_Part(Device_Part::Firmware, content, true, sink);
    ASSERT_TRUE(firmware.Ok()) << firmware.Detail.toStdString();
    EXPECT_TRUE(firmware.Reached_Device);
    const Device_Outcome configuration = session.Write_Part(Device_Part::Configuration, content, true, sink);
    ASSERT_TRUE(configuration.Ok()) << configuration.Detail.toStdString();
    // The application starts once, after the last part and not before.
    EXPECT_EQ(sim.Device.Application_Starts(), 0);
    ASSERT_TRUE(session.Close().Ok());
    EXPECT_EQ(sim.Device.Application_Starts(), 1);
    // A second Close must succeed and must not start the application again.
    ASSERT_TRUE(session.Close().Ok());
    EXPECT_EQ(sim.Device.Application_Starts(), 1);

    // Memory nobody wrote reads as FF. The pieces do not touch: the record fills 0x07000 to
    // 0x077FF, the checksum sits at 0x07A00, the firmware starts at 0x08000 and the ID tables at
    // 0x80000.
    QByteArray expected(0x90000, char(0xFF));
    expected.replace(0x08000, content.Firmware.size(), content.Firmware);
    expected.replace(0x07000, content.Record_Image.size(), content.Record_Image);
    expected.replace(0x80000, content.ID_Tables.size(), content.ID_Tables);
    uint32_t sum = 0;
    // Summed as unsigned bytes; a signed char would subtract for values from 0x80 up.
    for (char c : content.Firmware)
        sum += uint8_t(c);
    const QByteArray memory = sim.Device.Memory();
    EXPECT_EQ(Le32(memory.mid(0x07A00, 4)), sum);
    // The checksum was compared just above, so its bytes are copied over from the device. What is
    // left for the full comparison is that the rest of the memory holds the inputs and FF.
    expected.replace(0x07A00, 4, memory.mid(0x07A00, 4));
    EXPECT_TRUE(memory == expected) << "the device holds bytes nobody wrote, or lacks some";

    // Each part's progress climbs to 100 and never goes back.
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.count(100), 2);
    // A value may drop only right after a 100, where the second part begins.
    for (int i = 1; i < percents.size(); ++i)
        EXPECT_TRUE(percents[i] >= percents[i - 1] || percents[i - 1] == 100) << i;

    // Read back through the parts: the same content and the checksum.
    Device_Content held;
    // The content passed in gives the sizes to read, and held receives the bytes. Reading still
    // works after Close, without another Open.
    ASSERT_TRUE(session.Read_Part(Device_Part::Firmware, content, held, {}).Ok());
    ASSERT_TRUE(session.Read_Part(Device_Part::Configuration, content, held, {}).Ok());
    EXPECT_EQ(held.Firmware, content.Firmware);
    EXPECT_EQ(Le32(held.Code_Checksum), sum);
    EXPECT_EQ(held.Record_Image, content.Record_Image);
    EXPECT_EQ(held.ID_Tables, content.ID_Tables);
}

// The requests on the wire, in order: each range asks for the memory size,
// is written block by block and read back; the firmware's checksum follows
// it; the application is started last. Every request has its own number.
TEST(Ethernet_Device_Session, Parts_Send_The_Requests_Of_The_Update_In_Order)
{
    Sim_Device sim;
    ASSERT_TRUE(sim.Bound);
    // Switched on before Start so that the first request is recorded too.
    sim.Device.Keep_Received = true;
    sim.Device.Start();
    Device_Content content = Sample_Content();
    // 1000 bytes make one full block and a rest of 488, which keeps the expected list short.
    content.Firmware = Random_Bytes(1000, 4);
    Ethernet_Device_Session session(QStringLiteral("127.0.0.1"), sim.Device.Boot_Port(), Short_Timing);
    ASSERT_TRUE(session.Open().Ok());
    ASSERT_TRUE(session.Write_Part(Device_Part::Firmware, content, true, {}).Ok());
    // No read-back this time, so the list below must show no read requests for the configuration.
    ASSERT_TRUE(session.Write_Part(Device_Part::Configuration, content, false, {}).Ok());
    ASSERT_TRUE(session.Close().Ok());
    // Stopped before the record is read, so it can no longer grow while the loop walks through it.
    sim.Device.Stop();

    QStringList requests;
    uint16_t sequence = 0;
    for (const QByteArray& datagram : sim.Device.Received()) {
        const auto p = Lan_Protocol::Decode(datagram);
        ASSERT_TRUE(p.has_value());
        // Counting starts at 1 and goes up by one per datagram. A request sent twice or a skipped
        // number would fail here.
        EXPECT_EQ(p->Sequence, ++sequence);
        requests << QStringLiteral("%1 %2 %3 %4")
                        .arg(p->Op_Code)
                        .arg(p->Bank)
                        .arg(p->Address, 0, 16)
                        .arg(p->Length);
    }
    // Operation, bank, address in hex and length in decimal. The record's 2048 bytes go out as
    // four blocks; the ID tables are a range of their own and so ask for the memory size again.
    // The checksum is written and read back like a block of the firmware, and the final 5 comes
    // from Close.
    EXPECT_EQ(requests, (QStringList{
                            "1 0 0 0",                      // INFO
                            "2 1 8000 512", "2 1 8200 488", // firmware
                            "3 1 8000 512", "3 1 8200 488", // read back
                            "2 1 7a00 4", "3 1 7a00 4",     // code checksum
                            "1 0 0 0", "2 2 7000 512", "2 2 7200 512", "2 2 7400 512", "2 2 7600 512",
                            "1 0 0 0", "2 2 80000 512", // bankK1, bankK2
                            "5 0 0 0",                  // GO_TO_APP
                        }));
}

TEST(Ethernet_Device_Session, Each_Failure_Has_Its_Cause)
{
    struct Case
    {
        const char* name;
        uint32_t memory_size;
        bool answering;                              // the simulated device is started
        std::function<void(Eth_Boot_Loader&)> spoil; // faults of the device
        std::function<Device_Outcome(Ethernet_Device_Session&)> act;
        Device_Cause cause;
        // A piece of the message that must occur in it, not the whole text.
        const char* detail;
        // False also where a device answered but refused the data: what counts is whether
        // something was written to it.
        bool reached_device;
    };
    const Device_Content content = Sample_Content();
    const auto write_firmware = [&content](Ethernet_Device_Session& s) {
        return s.Write_Part(Device_Part::Firmware, content, true, {});
    };
    const auto nothing = [](Eth_Boot_Loader&) {};
    // The numbers behind the cases: 0x8FF00 + 512 = 0x90100 passes the end of the default memory
    // at 0x90000. Byte 0x08000 + 700 = 0x082BC lies in the second block, which starts at 0x08200.
    // In a memory of 0x9000 = 36864 bytes, firmware ending at 32768 + 5000 = 37768 does not fit
    // and is turned down before a block is written.
    const Case cases[] = {
        {"an address nobody answers", Eth_Boot_Loader::Default_Memory_Size, false, nothing, write_firmware,
         Device_Cause::Unreachable, "no answer from the device after 2 attempts", false},
        {"refused block names address and status", Eth_Boot_Loader::Default_Memory_Size, true, nothing,
         [](Ethernet_Device_Session& s) { return s.Write_Range(2, 0x8FF00, QByteArray(512, 'x')); },
         Device_Cause::Refused_Block, "refused the request at 0x8ff00: address outside the device memory",
         false},
        {"refused checksum after the firmware was written", Eth_Boot_Loader::Default_Memory_Size, true,
         nothing,
         [&content](Ethernet_Device_Session& s) {
             // This write succeeds, so the outcome of the refused checksum must still say that the
             // device was reached. Were the write itself to fail, its own outcome would be
             // returned and the cause check would show it.
             Device_Outcome done = s.Write_Range(1, 0x08000, content.Firmware);
             return done ? s.Write_Code_Checksum(1, 0x9FFF0, content.Firmware, false) : done;
         },
         Device_Cause::Refused_Block, "code checksum: the device refused the request at 0x9fff0", true},
        {"read-back differs names the block", Eth_Boot_Loader::Default_Memory_Size, true,
         [](Eth_Boot_Loader& d) { d.Faults.Corrupt_Address = 0x08000 + 700; }, write_firmware,
         Device_Cause::Read_Back_Differs, "read-back differs in the block at 0x08200", true},
        {"firmware past the device memory", 0x9000, true, nothing, write_firmware, Device_Cause::Bad_Input,
         "5000 bytes at 0x08000 pass the end of the device memory (36864 bytes)", false},
        {"empty configuration", Eth_Boot_Loader::Default_Memory_Size, true, nothing,
         [](Ethernet_Device_Session& s) {
             return s.Write_Part(Device_Part::Configuration, Device_Content{}, false, {});
         },
         Device_Cause::Bad_Input, "no configuration to write at 0x07000", false},
    };
    for (const Case& c : cases) {
        Sim_Device sim(c.memory_size);
        ASSERT_TRUE(sim.Bound);
        // Faults are set before the device starts, so they hold from the first request on.
        c.spoil(sim.Device);
        if (c.answering)
            sim.Device.Start();
        Ethernet_Device_Session session(QStringLiteral("127.0.0.1"), sim.Device.Boot_Port(), Short_Timing);
        // Opening succeeds even if nobody answers; a silent device is noticed by the first request
        // that waits for a reply.
        ASSERT_TRUE(session.Open().Ok()) << c.name;
        const Device_Outcome outcome = c.act(session);
        EXPECT_EQ(outcome.Cause, c.cause) << c.name << ": " << outcome.Detail.toStdString();
        EXPECT_TRUE(outcome.Detail.contains(QLatin1String(c.detail)))
            << c.name << ": " << outcome.Detail.toStdString();
        EXPECT_EQ(outcome.Reached_Device, c.reached_device) << c.name;
        // A failed part never starts the application.
        if (!c.reached_device || c.cause == Device_Cause::Read_Back_Differs) {
            // Close has nothing to start after a failed part. It succeeds even in the case where
            // nobody answers, so it cannot depend on a reply there.
            EXPECT_TRUE(session.Close().Ok()) << c.name;
            EXPECT_EQ(sim.Device.Application_Starts(), 0) << c.name;
        }
    }
}

// A device that answered and then went quiet was reached: it fell silent.
TEST(Ethernet_Device_Session, A_Device_That_Falls_Silent_Is_Not_Unreachable)
{
    Sim_Device sim;
    ASSERT_TRUE(sim.Bound);
    sim.Device.Start();
    Ethernet_Device_Session session(QStringLiteral("127.0.0.1"), sim.Device.Boot_Port(), Short_Timing);
    ASSERT_TRUE(session.Open().Ok());
    uint32_t memory_size = 0;
    // This answer makes the difference: the session has now heard from the device, so later
    // silence is Silent_Device and not Unreachable.
    ASSERT_TRUE(session.Info(memory_size).Ok());
    sim.Device.Stop();
    const Device_Outcome written = session.Write_Range(1, 0x08000, QByteArray(512, 'x'));
    EXPECT_EQ(written.Cause, Device_Cause::Silent_Device) << written.Detail.toStdString();
    EXPECT_EQ(Exit_Status(written), Exit_Stage_Error);
}

TEST(Ethernet_Device_Session, An_Unusable_Address_Is_A_Missing_Port)
{
    // A name is not looked up, and three numbers do not pass for an address.
    for (const char* address : {"not-an-address", "192.168.2", ""}) {
        Ethernet_Device_Session session(QString::fromLatin1(address), 2008, Short_Timing);
        const Device_Outcome opened = session.Open();
        EXPECT_EQ(opened.Cause, Device_Cause::Port_Missing) << address;
        EXPECT_TRUE(opened.Detail.contains(QLatin1String("not an IPv4 address"))) << address;
        // Called although Open failed: the switch goes to the application port and must report the
        // bad address by itself, with the same cause but its own wording.
        const Device_Outcome switched = session.Enter_Boot_Loader(10000, 0);
        EXPECT_EQ(switched.Cause, Device_Cause::Port_Missing) << address;
        EXPECT_TRUE(switched.Detail.startsWith(QLatin1String("cannot reach the application port")))
            << address;
    }
}

// A stop from another thread ends a wait that would last a minute at once,
// wherever the session waits: for a reply, or in the pause after the switch
// to the boot loader, and whether it blocks (a thread of its own) or waits
// through the GUI thread's event loop, whose timers then go on meanwhile.
// Every later step ends Interrupted without waiting.
TEST(Ethernet_Device_Session, A_Stop_From_Another_Thread_Ends_Any_Wait_At_Once)
{
    for (const bool with_events : {false, true}) {
        SCOPED_TRACE(with_events ? "waiting through the event loop" : "blocking");
        const Device_Content content = Sample_Content();
        // Both waits share one signature so that the loop can treat them alike; the write has no
        // use for the application port.
        const std::function<Device_Outcome(Ethernet_Device_Session&, uint16_t)> waits[] = {
            [&content](Ethernet_Device_Session& s, uint16_t) {
                return s.Write_Part(Device_Part::Firmware, content, false, {});
            },
            [](Ethernet_Device_Session& s, uint16_t application_port) {
                return s.Enter_Boot_Loader(application_port, 60000);
            },
        };
        for (const auto& wait : waits) {
            Sim_Device sim; // bound, never started: nothing answers
            ASSERT_TRUE(sim.Bound);
            // A minute per attempt and a hundred attempts: without the stop neither wait could end
            // within the limit checked below.
            Ethernet_Device_Session session(QStringLiteral("127.0.0.1"), sim.Device.Boot_Port(),
                                            {60000, 100});
            Event_Loop_Wait event_wait(User_Input::Taken);
            if (with_events)
                session.Set_Wait(&event_wait);
            ASSERT_TRUE(session.Open().Ok());
            int ticks = 0;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
            // The timer is the witness. It can fire only while this thread's event loop runs, so
            // its ticks tell a wait that handles events from one that blocks.
            tick.start(5);
            QElapsedTimer clock;
            clock.start();
            // The 50 ms let the wait begin first, so that the stop interrupts it and does not
            // merely come before it. The thread uses the session by reference and must be joined
            // while the session exists.
            std::thread stopper([&session] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                session.Request_Stop();
            });
            const Device_Outcome outcome = wait(session, sim.Device.Application_Port());
            // Taken before the join, so the time the other thread needs to finish is not counted.
            const qint64 took = clock.elapsed();
            // No ASSERT may stand between the start of the thread and this line: its early return
            // would destroy a thread still joinable, which ends the whole program.
            stopper.join();
            tick.stop();
            if (with_events)
                EXPECT_GT(ticks, 0) << "the events stood still during the wait";
            else
                EXPECT_EQ(ticks, 0) << "a blocking wait let the events go on";
            EXPECT_EQ(outcome.Cause, Device_Cause::Interrupted) << outcome.Detail.toStdString();
            EXPECT_EQ(outcome.Detail, QStringLiteral("stopped before the job ended"));
            // Far above the 50 ms of the stopper, to allow for a slow machine, and far below the
            // minute of an unbroken wait.
            EXPECT_LT(took, 5000);
            EXPECT_TRUE(session.Stop_Requested());
            clock.restart();
            // The stop stays in force: a new step gives up at once instead of waiting for its
            // reply.
            EXPECT_EQ(session.Start_Application().Cause, Device_Cause::Interrupted);
            EXPECT_LT(clock.elapsed(), 1000);
        }
    }
}
