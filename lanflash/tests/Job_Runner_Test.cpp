/*
 * Runs whole jobs through Job_Runner against an Eth_Boot_Loader bound to the loopback address,
 * then compares the device's memory and counters with the files sent. The fixture writes the files
 * and the job, reads the job back and points its operations at the device's port; a test may then
 * alter the job or set a fault before the run. Device memory that was not written reads as 0xFF,
 * which is how the tests tell that nothing was sent. The last two tests cover reading the job file
 * and its numbers, without a device.
 */
#include "Eth_Boot_Loader.h"
#include "Job_Runner.h"
#include "LanFlash_Job.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated. Different seeds
// keep the three files distinct, so that one written at another's address is noticed.
QByteArray Random_Bytes(int n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray out(n, '\0');
    for (char& c : out)
        c = char(gen.bounded(256));
    return out;
}

// A portable folder with a firmware file and a configuration image, and
// the job the configurator writes for them.
struct Job_Fixture
{
    // The job refers to files in this folder, which is deleted with the fixture. The fixture must
    // therefore outlive the run.
    QTemporaryDir dir;
    QByteArray firmware = Random_Bytes(5000, 1);
    QByteArray k1 = Random_Bytes(2048, 2);
    QByteArray k2 = Random_Bytes(512, 3);

    // The folders come first, because opening a file for writing does not create its parent
    // folders.
    Job_Fixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("MASTER"));
        QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/p/bin"));
        Put(QStringLiteral("MASTER/Sim48270K.sim"), firmware);
        Put(QStringLiteral("PROJECTS/p/bin/bankK1.bin"), k1);
        Put(QStringLiteral("PROJECTS/p/bin/bankK2.bin"), k2);
    }
    void Put(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        // Leaves only Put when it fails; the test goes on with the file missing.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Takes the job through its XML file, so the writer and the reader are tested along with the
    // runner. The operation number selects what is written: 0 gives three operations, 2 only those
    // of the configuration.
    LanFlash_Job Job(int operation, bool read_back, uint16_t port)
    {
        LanFlash_Job_Input in;
        in.ip_address = QStringLiteral("127.0.0.1");
        in.operation = operation;
        in.read_back = read_back;
        in.master_dir = dir.filePath(QStringLiteral("MASTER"));
        in.project_dir = dir.filePath(QStringLiteral("PROJECTS/p"));
        const QString path = dir.filePath(QStringLiteral("LanFlash.xml"));
        EXPECT_TRUE(Write_LanFlash_Job(path, in).Is_Ok());
        Result<LanFlash_Job> read = Read_LanFlash_Job(path);
        EXPECT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
        LanFlash_Job job = read.Value_Or(LanFlash_Job());
        // Each operation gets the device's actual port in place of the one in the file. This
        // happens in memory only; the file stays as written.
        for (Job_Operation& op : job.operations)
            op.port_text = QString::number(port);
        return job;
    }
};

struct Run_Result
{
    bool ok = false;
    QList<Operation_Outcome> outcomes;
};

// Returns once the job has ended. By default a request waits 50 ms for its reply and is sent up to
// 8 times, which leaves room for lost packets.
Run_Result Run_Job(const LanFlash_Job& job, Lan_Client_Timing timing = {50, 8})
{
    Run_Result r;
    Job_Runner runner(job, timing);
    runner.on_outcome = [&](int, const Operation_Outcome& o) { r.outcomes << o; };
    r.ok = runner.Run();
    return r;
}

} // namespace

TEST(Job_Runner, Writes_Every_File_At_Its_Address_With_And_Without_Lost_Packets)
{
    // With 0 no packet is dropped; with 3 the job must still succeed by sending again. Each round
    // has its own device, so the second cannot pass on memory filled by the first.
    for (int drop_every : {0, 3}) {
        Job_Fixture fx;
        Eth_Boot_Loader device;
        QString error;
        // Port 0 lets the system choose a free one, which Boot_Port() then tells.
        ASSERT_TRUE(device.Bind(QStringLiteral("127.0.0.1"), 0, &error)) << error.toStdString();
        device.faults.drop_every = drop_every;
        device.Start();
        const Run_Result r = Run_Job(fx.Job(0, true, device.Boot_Port()));
        device.Stop();
        ASSERT_TRUE(r.ok) << drop_every;
        ASSERT_EQ(r.outcomes.size(), 3);
        const QByteArray memory = device.Memory();
        EXPECT_EQ(memory.mid(0x8000, fx.firmware.size()), fx.firmware);
        EXPECT_EQ(memory.mid(0x07000, fx.k1.size()), fx.k1);
        EXPECT_EQ(memory.mid(0x80000, fx.k2.size()), fx.k2);
        // The firmware's code checksum: its byte sum, little-endian.
        uint32_t sum = 0;
        for (char c : fx.firmware)
            sum += uint8_t(c);
        // This address lies outside the three files: the first bank ends at 0x7800 and the
        // firmware starts at 0x8000.
        const QByteArray css = memory.mid(0x07A00, 4);
        // The casts to uint8_t keep bytes from 0x80 up from being sign-extended and spoiling the
        // higher bits.
        EXPECT_EQ(uint32_t(uint8_t(css[0]) | uint8_t(css[1]) << 8 | uint8_t(css[2]) << 16
                           | uint32_t(uint8_t(css[3])) << 24),
                  sum);
        // Once for the whole job, not once per operation.
        EXPECT_EQ(device.Application_Starts(), 1);
    }
}

TEST(Job_Runner, Optional_Steps_Of_An_Operation)
{
    Job_Fixture fx;
    Eth_Boot_Loader device;
    QString error;
    ASSERT_TRUE(device.Bind(QStringLiteral("127.0.0.1"), 0, &error));
    ASSERT_TRUE(device.Bind_Application(QStringLiteral("127.0.0.1"), 0, &error));
    device.Start();
    LanFlash_Job job = fx.Job(2, false, device.Boot_Port());
    job.application_port_text = QString::number(device.Application_Port());
    // The first of the configuration's two operations, bankK1.bin. Only this one gets the extra
    // steps, hence one boot entry and 2048 erased bytes below.
    Job_Operation& op = job.operations[0];
    op.go_to_boot_before = true;
    op.erase_memory = true;
    op.write_internal_data = true;

    Job_Runner runner(job, {50, 8});
    runner.Boot_Pause_Ms = 0;
    const bool ok = runner.Run();
    device.Stop();
    ASSERT_TRUE(ok);
    EXPECT_EQ(device.Boot_Entries(), 1);
    EXPECT_EQ(device.Erased_Bytes(), fx.k1.size());
    // Holds only if the erase came before the write.
    EXPECT_EQ(device.Memory().mid(0x07000, 2048), fx.k1);
    EXPECT_EQ(device.Memory().mid(0x07810, 4), QByteArray::fromHex("00000001"));
    // Only the firmware writes a code checksum.
    EXPECT_EQ(device.Memory().mid(0x07A00, 4), QByteArray(4, char(0xFF)));
}

TEST(Job_Runner, Failures_Never_Report_Success_And_Stop_The_Job)
{
    struct Case
    {
        const char* name;
        // Spoils the job, its files or the device after the job has been read and before the
        // device starts.
        std::function<void(Job_Fixture&, LanFlash_Job&, Eth_Boot_Loader&)> spoil;
        const char* message_part;
    };
    const Case cases[] = {
        {"missing firmware file",
         [](Job_Fixture& fx, LanFlash_Job&, Eth_Boot_Loader&) {
             QFile::remove(fx.dir.filePath(QStringLiteral("MASTER/Sim48270K.sim")));
         },
         "cannot read"},
        {"start address not hexadecimal",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             job.operations[0].start_address_text = QStringLiteral("0x80G0");
         },
         "not hexadecimal"},
        {"address past the device memory",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             // 5000 bytes from 0x8FF00 would reach 0x91288.
             job.operations[0].start_address_text = QStringLiteral("0x8FF00");
         },
         "pass the end"},
        {"device stores a byte wrong",
         [](Job_Fixture&, LanFlash_Job&, Eth_Boot_Loader& device) {
             // 0x82BC, inside the 5000 bytes of firmware. The write itself succeeds, so only the
             // read-back can find it.
             device.faults.corrupt_address = 0x8000 + 700;
         },
         "read-back differs"},
        {"nobody answers",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             for (Job_Operation& op : job.operations)
                 op.port_text = QStringLiteral("9"); // discard port: nothing listens
         },
         "no answer"},
    };
    for (const Case& c : cases) {
        Job_Fixture fx;
        Eth_Boot_Loader device;
        QString error;
        ASSERT_TRUE(device.Bind(QStringLiteral("127.0.0.1"), 0, &error));
        LanFlash_Job job = fx.Job(0, true, device.Boot_Port());
        c.spoil(fx, job, device);
        device.Start();
        const Run_Result r = Run_Job(job, {30, 3});
        device.Stop();
        EXPECT_FALSE(r.ok) << c.name;
        // Operations that were never begun have an outcome too, and it is a failure.
        ASSERT_EQ(r.outcomes.size(), 3) << c.name;
        EXPECT_FALSE(r.outcomes[0].ok) << c.name;
        EXPECT_TRUE(r.outcomes[0].message.contains(QLatin1String(c.message_part)))
            << c.name << ": " << r.outcomes[0].message.toStdString();
        EXPECT_FALSE(r.outcomes[1].ok) << c.name;
        EXPECT_FALSE(r.outcomes[2].ok) << c.name;
        EXPECT_EQ(device.Application_Starts(), 0) << c.name;
        // Nothing of the configuration was sent after the failed firmware.
        EXPECT_EQ(device.Memory().mid(0x07000, 2048), QByteArray(2048, char(0xFF))) << c.name;
    }
}

TEST(LanFlash_Job_File, Missing_Or_Broken_Job_Is_Reported)
{
    QTemporaryDir dir;
    const Result<LanFlash_Job> missing = Read_LanFlash_Job(dir.filePath(QStringLiteral("none.xml")));
    EXPECT_FALSE(missing.Is_Ok());
    EXPECT_FALSE(missing.Error_Message().isEmpty());

    const QString broken = dir.filePath(QStringLiteral("LanFlash.xml"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cut off inside Operations, so the text is not well-formed.
    f.write("<LanFlash><Version>1000</Version>\n<Operations>");
    f.close();
    const Result<LanFlash_Job> r = Read_LanFlash_Job(broken);
    EXPECT_FALSE(r.Is_Ok());
    EXPECT_TRUE(r.Error_Message().contains(QLatin1String("line"))) << r.Error_Message().toStdString();
}

TEST(LanFlash_Job_File, Numbers_Of_The_Job)
{
    uint32_t v = 0;
    EXPECT_TRUE(Parse_Hex(QStringLiteral("0x07000"), &v));
    EXPECT_EQ(v, 0x7000u);
    EXPECT_TRUE(Parse_Hex(QStringLiteral("80000"), &v));
    EXPECT_EQ(v, 0x80000u);
    // A prefix without digits is refused, and so are nine digits, which exceed 32 bits. Without a
    // prefix the text is still hexadecimal: "80000" is 0x80000.
    EXPECT_FALSE(Parse_Hex(QStringLiteral("0x"), &v));
    EXPECT_FALSE(Parse_Hex(QStringLiteral("12G"), &v));
    EXPECT_FALSE(Parse_Hex(QStringLiteral("0x123456789"), &v));
    QByteArray bytes;
    EXPECT_TRUE(Parse_Byte_List(QStringLiteral("0x00, 0x00, 0x00, 0x01"), &bytes));
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(bytes, QByteArray("\x00\x00\x00\x01", 4));
    EXPECT_FALSE(Parse_Byte_List(QStringLiteral("0x00, 0x100"), &bytes));
}
