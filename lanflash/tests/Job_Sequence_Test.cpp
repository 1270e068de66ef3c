/*
 * Runs Job_Sequence on real files against an Eth_Boot_Loader on the loopback address and checks
 * three things: the device's memory, the datagrams it received, and what the sequence reported.
 * Quiet_Services collects the printed lines and Record the signals, both into one Run_Result,
 * which must outlive the sequence. Record has to be called before the run, since the signals come
 * while Run is still working. The tests of Operation_Plan and of the job file need no device: they
 * check how texts become numbers and how unusable ones are refused.
 */
#include "Eth_Boot_Loader.h"
#include "Ethernet_Device_Session.h"
#include "Job_Sequence.h"
#include "LanFlash_Job.h"
#include "Random_Bytes.h"
#include "Test_Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A portable folder with a firmware file and a configuration image, and
// the job the configurator writes for them.
struct Job_Fixture
{
    // Deleted with the fixture, files included. A job holds only paths into it, so the fixture
    // must live until the run is over.
    QTemporaryDir dir;
    // 5000 is not a multiple of 512, so the firmware does not divide evenly into blocks of that
    // size.
    QByteArray firmware = Random_Bytes(5000, 1);
    // At 0x7000 these 2048 bytes end at 0x7800, short of the internal data at 0x7810 and the
    // checksum at 0x7A00, so the tests can check each area by itself.
    QByteArray k1 = Random_Bytes(2048, 2);
    QByteArray k2 = Random_Bytes(512, 3);

    // EXPECT and not ASSERT: the latter returns from the function, which googletest does not
    // support in a constructor.
    Job_Fixture()
    {
        QDir(dir.path()).mkpath(QStringLiteral("MASTER"));
        QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/p/bin"));
        EXPECT_TRUE(Put_File(dir.filePath(QStringLiteral("MASTER/Sim48270K.sim")), firmware));
        EXPECT_TRUE(Put_File(dir.filePath(QStringLiteral("PROJECTS/p/bin/bankK1.bin")), k1));
        EXPECT_TRUE(Put_File(dir.filePath(QStringLiteral("PROJECTS/p/bin/bankK2.bin")), k2));
    }

    // Writes the job file as the configurator would and reads it back, so a mismatch between
    // writer and reader shows up here. The operation number is 0 for firmware and configuration, 1
    // for the firmware and 2 for the configuration.
    LanFlash_Job Job(int operation, bool read_back, uint16_t port)
    {
        LanFlash_Job_Input in;
        in.IP_Address = QStringLiteral("127.0.0.1");
        in.Operation = operation;
        in.Read_Back = read_back;
        in.Master_Dir = dir.filePath(QStringLiteral("MASTER"));
        in.Project_Dir = dir.filePath(QStringLiteral("PROJECTS/p"));
        const QString path = dir.filePath(QStringLiteral("LanFlash.xml"));
        EXPECT_TRUE(Write_LanFlash_Job(path, in).Is_Ok());
        Result<LanFlash_Job> read = Read_LanFlash_Job(path);
        EXPECT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
        // If reading failed, the expectation above has recorded it and an empty job goes on. The
        // tests' checks on the number of operations then fail too.
        LanFlash_Job job = read.Value_Or(LanFlash_Job());
        // An operation's own port wins over the job's, so this is enough to send the whole job to
        // the test's device.
        for (Job_Operation& op : job.Operations)
            op.Port_Text = QString::number(port);
        return job;
    }
};

struct Outcome
{
    bool ok = false;
    QString message;
};

// What a sequence reported: its signals and its lines.
struct Run_Result
{
    bool ok = false;
    // Stays Running unless Finished arrives, so a sequence that ends without reporting its end is
    // noticed.
    Job_Sequence::End end = Job_Sequence::End::Running;
    QString failure;
    Device_Cause cause = Device_Cause::None; // the sequence's Failure_Cause once it ended
    QList<Outcome> outcomes;
    QStringList events; // the signals in order, as short texts
    QStringList lines;
    QStringList errors;
};

// The callbacks keep a reference to r, not a copy: r must exist for as long as the services or a
// sequence made from them are in use.
Job_Services Quiet_Services(Run_Result& r, Lan_Client_Timing timing)
{
    Job_Services s;
    s.Timing = timing;
    // Keeps the switch to the boot loader from adding a wait to the tests.
    s.Boot_Pause_Ms = 0;
    s.Print_Line = [&r](const QString& line) { r.lines << line; };
    s.Print_Error = [&r](const QString& line) { r.errors << line; };
    return s;
}

// The lambdas are connected without a receiver object, so they run directly where the signal is
// emitted. That keeps events in the true order, but r must stay valid as long as the sequence can
// emit.
void Record(Job_Sequence& sequence, Run_Result& r)
{
    QObject::connect(&sequence, &Job_Sequence::Job_Loaded, [&r](const QString&, const QStringList& labels) {
        // Records only the number of labels, one per operation: a full job gives "job 3".
        r.events << QStringLiteral("job %1").arg(labels.size());
    });
    QObject::connect(&sequence, &Job_Sequence::Operation_Started,
                     [&r](int op) { r.events << QStringLiteral("start %1").arg(op); });
    QObject::connect(&sequence, &Job_Sequence::Operation_Ended,
                     [&r](int op, bool ok, const QString& message) {
                         r.outcomes << Outcome{ok, message};
                         // The index counts from 0, while the failure text for people counts from
                         // 1: "end 0 failed" belongs to "operation 1".
                         r.events << QStringLiteral("end %1 %2").arg(op).arg(ok ? "ok" : "failed");
                     });
    QObject::connect(&sequence, &Job_Sequence::Finished, [&r](Job_Sequence::End end, const QString& failure) {
        r.end = end;
        r.failure = failure;
        // Both Failed and Stopped leave ok false.
        r.ok = end == Job_Sequence::End::Done;
        r.events << QStringLiteral("finished");
    });
}

// Run returns when the job has ended, so the result is complete by then. A test that needs a
// further connection or the stop builds the sequence itself instead.
Run_Result Run_Job(const LanFlash_Job& job, Lan_Client_Timing timing = {50, 8})
{
    Run_Result r;
    Job_Sequence sequence(Quiet_Services(r, timing));
    Record(sequence, r);
    sequence.Run(job);
    // Finished does not carry the cause, so it is asked for afterwards.
    r.cause = sequence.Failure_Cause();
    return r;
}

// Binds to port 0, for which the system picks a free port, so tests do not collide over a fixed
// one. The result is returned because ASSERT cannot be used in a function that returns a value;
// callers wrap the call in ASSERT_TRUE.
bool Bind_Device(Eth_Boot_Loader& device)
{
    QString error;
    const bool bound = device.Bind(QStringLiteral("127.0.0.1"), 0, &error);
    EXPECT_TRUE(bound) << error.toStdString();
    return bound;
}

} // namespace

TEST(Job_Sequence, Writes_Every_File_At_Its_Address_With_And_Without_Lost_Packets)
{
    // 0 drops nothing. With 3 the device loses packets, and the job has to get through within its
    // 8 sends per request.
    for (int drop_every : {0, 3}) {
        // New for each round, so the second round cannot pass on what the first left in the
        // device's memory.
        Job_Fixture fx;
        Eth_Boot_Loader device;
        ASSERT_TRUE(Bind_Device(device));
        device.Faults.Drop_Every = drop_every;
        device.Start();
        const Run_Result r = Run_Job(fx.Job(0, true, device.Boot_Port()));
        // Stopped before the memory is read, so the comparisons see its final state.
        device.Stop();
        ASSERT_TRUE(r.ok) << drop_every;
        // One outcome per file: the firmware and the two banks.
        ASSERT_EQ(r.outcomes.size(), 3);
        const QByteArray memory = device.Memory();
        EXPECT_EQ(memory.mid(0x8000, fx.firmware.size()), fx.firmware);
        EXPECT_EQ(memory.mid(0x07000, fx.k1.size()), fx.k1);
        EXPECT_EQ(memory.mid(0x80000, fx.k2.size()), fx.k2);
        // The firmware's code checksum: its byte sum, little-endian.
        uint32_t sum = 0;
        // Added as unsigned bytes: 0xF0 counts as 240, not as -16. The sum is at most 5000 * 255 =
        // 1275000, so it cannot overflow.
        for (char c : fx.firmware)
            sum += uint8_t(c);
        const QByteArray css = memory.mid(0x07A00, 4);
        // Puts the low byte first: bytes 10 20 03 00 give 0x00032010. The top byte is widened
        // before its shift, since shifting it as an int could reach the sign bit.
        EXPECT_EQ(uint32_t(uint8_t(css[0]) | uint8_t(css[1]) << 8 | uint8_t(css[2]) << 16
                           | uint32_t(uint8_t(css[3])) << 24),
                  sum);
        // The application is started once after all three operations, not after each.
        EXPECT_EQ(device.Application_Starts(), 1);
    }
}

// The device layer's session parts put on the wire, datagram for datagram,
// what LanFlash sends for the job the update dialog writes: the command
// line, which ran that job before, keeps its bytes when it runs the parts.
TEST(Job_Sequence, The_Session_Parts_Send_The_Bytes_Of_The_Configurators_Job)
{
    struct Case
    {
        int operation; // the dialog's choice: 0 both, 1 firmware, 2 configuration
        bool read_back;
    };
    // Covers each choice of the dialog once, and both settings of read-back across them.
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}}) {
        Job_Fixture fx;
        // The datagrams in the order received: index 0 from the job, index 1 from the session
        // parts.
        QList<QByteArray> wire[2];
        for (int run = 0; run < 2; ++run) {
            // A device of its own for each run, so its list holds that run's datagrams only.
            Eth_Boot_Loader device;
            ASSERT_TRUE(Bind_Device(device));
            // Set before the start, so that the first datagram is kept as well.
            device.Keep_Received = true;
            device.Start();
            if (run == 0) {
                ASSERT_TRUE(Run_Job(fx.Job(c.operation, c.read_back, device.Boot_Port())).ok);
            } else {
                // Uses the same timing as Run_Job's default, so both runs wait and repeat under
                // the same rule.
                Ethernet_Device_Session session(QStringLiteral("127.0.0.1"), device.Boot_Port(), {50, 8});
                // The two empty members stand for contents this job does not write.
                const Device_Content content{fx.firmware, QByteArray(), fx.k1, fx.k2, QByteArray()};
                ASSERT_TRUE(session.Open().Ok());
                // Firmware first, then configuration, as in the job. The order matters, because
                // the lists are compared position by position.
                if (c.operation != 2) {
                    ASSERT_TRUE(session.Write_Part(Device_Part::Firmware, content, c.read_back, {}).Ok());
                }
                if (c.operation != 1) {
                    ASSERT_TRUE(
                        session.Write_Part(Device_Part::Configuration, content, c.read_back, {}).Ok());
                }
                // Closed while the device is still running, so that anything sent on closing is
                // answered and recorded.
                ASSERT_TRUE(session.Close().Ok());
            }
            device.Stop();
            wire[run] = device.Received();
            EXPECT_EQ(device.Application_Starts(), 1);
        }
        // Two empty lists would be equal too, so this keeps the comparison from passing when
        // nothing was recorded.
        ASSERT_FALSE(wire[0].isEmpty());
        EXPECT_EQ(wire[1], wire[0]) << "operation " << c.operation;
    }
}

TEST(Job_Sequence, Optional_Steps_Of_An_Operation)
{
    Job_Fixture fx;
    Eth_Boot_Loader device;
    QString error;
    ASSERT_TRUE(device.Bind(QStringLiteral("127.0.0.1"), 0, &error));
    // A second port on the same device, for the running application: that is where the request to
    // enter the boot loader goes, before the boot port is used.
    ASSERT_TRUE(device.Bind_Application(QStringLiteral("127.0.0.1"), 0, &error));
    device.Start();
    // Choice 2 has no firmware operation, so Operations[0] is bankK1.bin.
    LanFlash_Job job = fx.Job(2, false, device.Boot_Port());
    job.Application_Port_Text = QString::number(device.Application_Port());
    // Refers into the job itself, so the switches take effect in the run. The second operation
    // keeps its defaults, which is why the counters below show one boot entry and the size of one
    // file.
    Job_Operation& op = job.Operations[0];
    op.Go_To_Boot_Before = true;
    op.Erase_Memory = true;
    op.Write_Internal_Data = true;

    const Run_Result r = Run_Job(job);
    device.Stop();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(device.Boot_Entries(), 1);
    EXPECT_EQ(device.Erased_Bytes(), fx.k1.size());
    // Also proves the order: an erase after the write would have left 0xFF here.
    EXPECT_EQ(device.Memory().mid(0x07000, 2048), fx.k1);
    // The address and the bytes come from the job as the configurator writes it; the test only
    // turns the step on.
    EXPECT_EQ(device.Memory().mid(0x07810, 4), QByteArray::fromHex("00000001"));
    // Only the firmware writes a code checksum.
    EXPECT_EQ(device.Memory().mid(0x07A00, 4), QByteArray(4, char(0xFF)));
}

// Whatever goes wrong in the first operation, the two others must not run, the application must
// not be started, and the caller must get the same reason in the outcome, the failure text and the
// error line.
TEST(Job_Sequence, Failures_Never_Report_Success_And_Stop_The_Job)
{
    struct Case
    {
        const char* name;
        // Called after the job has been read and before the device starts, so each case begins
        // with a good job and breaks one thing.
        std::function<void(Job_Fixture&, LanFlash_Job&, Eth_Boot_Loader&)> spoil;
        const char* message_part;
        bool firmware_untouched; // the failure is found before any block is written
        Device_Cause cause;
    };
    const Case cases[] = {
        {"missing firmware file",
         [](Job_Fixture& fx, LanFlash_Job&, Eth_Boot_Loader&) {
             // The job still names the file; its absence is found when the operation runs.
             QFile::remove(fx.dir.filePath(QStringLiteral("MASTER/Sim48270K.sim")));
         },
         "cannot read", true, Device_Cause::Bad_Input},
        {"start address not hexadecimal",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             job.Operations[0].Start_Address_Text = QStringLiteral("0x80G0");
         },
         "not hexadecimal", true, Device_Cause::Bad_Input},
        {"address past the device memory",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             // The address itself is readable, but 5000 bytes from it would reach 0x91288.
             job.Operations[0].Start_Address_Text = QStringLiteral("0x8FF00");
         },
         "pass the end", true, Device_Cause::Bad_Input},
        {"checksum request with a command other than WRITE",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             // The value is a valid number, so it is the check of the request that refuses it,
             // before the firmware is sent.
             job.Operations[0].Command_CSS_Text = QStringLiteral("0x03");
         },
         "unusable checksum request", true, Device_Cause::Bad_Input},
        {"device refuses the checksum's address",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             // A well-formed address, so planning accepts it and the device is the first to
             // object. By then the firmware has been written, hence the false below.
             job.Operations[0].Address_CSS_Text = QStringLiteral("0x9FFF0");
         },
         "code checksum: the device refused the request at 0x9fff0: address outside the device memory", false,
         Device_Cause::Refused_Block},
        {"device stores a byte wrong",
         [](Job_Fixture&, LanFlash_Job&, Eth_Boot_Loader& device) {
             // 0x8000 + 700 is 0x82BC, within the 5000 bytes of firmware. The device accepts the
             // block, so the fault shows only because the job is run with read-back.
             device.Faults.Corrupt_Address = 0x8000 + 700;
         },
         "read-back differs", false, Device_Cause::Read_Back_Differs},
        {"nobody answers",
         [](Job_Fixture&, LanFlash_Job& job, Eth_Boot_Loader&) {
             for (Job_Operation& op : job.Operations)
                 op.Port_Text = QStringLiteral("9"); // discard port: nothing listens
         },
         "no answer", true, Device_Cause::Unreachable},
    };
    for (const Case& c : cases) {
        Job_Fixture fx;
        Eth_Boot_Loader device;
        ASSERT_TRUE(Bind_Device(device));
        // Choice 0 puts the firmware first, so each failure strikes with the configuration still
        // to come.
        LanFlash_Job job = fx.Job(0, true, device.Boot_Port());
        c.spoil(fx, job, device);
        device.Start();
        // Short timing: the case without an answer gives up after about 3 * 30 ms per request.
        const Run_Result r = Run_Job(job, {30, 3});
        device.Stop();
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.end, Job_Sequence::End::Failed) << c.name;
        EXPECT_EQ(r.cause, c.cause) << c.name;
        // Operations that were not run are reported as well, so a window can mark each of its
        // rows.
        ASSERT_EQ(r.outcomes.size(), 3) << c.name;
        EXPECT_FALSE(r.outcomes[0].ok) << c.name;
        EXPECT_TRUE(r.outcomes[0].message.contains(QLatin1String(c.message_part)))
            << c.name << ": " << r.outcomes[0].message.toStdString();
        EXPECT_FALSE(r.outcomes[1].ok) << c.name;
        EXPECT_FALSE(r.outcomes[2].ok) << c.name;
        // Firmware that failed must not be started.
        EXPECT_EQ(device.Application_Starts(), 0) << c.name;
        // Nothing of the configuration was sent after the failed firmware.
        EXPECT_EQ(device.Memory().mid(0x07000, 2048), QByteArray(2048, char(0xFF))) << c.name;
        // 0xFF is what unwritten device memory holds. The check is left out where blocks had been
        // written before the failure.
        if (c.firmware_untouched) {
            EXPECT_EQ(device.Memory().mid(0x8000, fx.firmware.size()),
                      QByteArray(fx.firmware.size(), char(0xFF)))
                << c.name;
        }
        // What a caller shows: the failed operation and why, as the last line of standard error.
        EXPECT_TRUE(r.failure.startsWith(QStringLiteral("operation 1 Sim48270K.sim -> 0x")))
            << r.failure.toStdString();
        // The label compared before this stops at "0x", because some cases change the start
        // address that follows it.
        EXPECT_TRUE(r.failure.contains(QLatin1String(c.message_part))) << r.failure.toStdString();
        // Comparing the whole list also proves that the failure is printed only once.
        EXPECT_EQ(r.errors, QStringList{QStringLiteral("error: ") + r.failure}) << c.name;
        EXPECT_EQ(r.lines.last(), QStringLiteral("LanFlash: FAILED")) << c.name;
    }
}

// The order a window relies on: the job, then for each operation its start,
// its progress up to its whole size, its end; then the end of the job.
TEST(Job_Sequence, Reports_Each_Operation_In_Order_With_Its_Progress)
{
    Job_Fixture fx;
    Eth_Boot_Loader device;
    ASSERT_TRUE(Bind_Device(device));
    device.Start();
    // Declared before the sequence, so it is destroyed after it: the sequence's callbacks refer to
    // it.
    Run_Result r;
    Job_Sequence sequence(Quiet_Services(r, {50, 8}));
    Record(sequence, r);
    QList<QPair<qint64, qint64>> progress; // of the second operation
    // Only operation 1, counted from 0, is kept. It is bankK2.bin, whose 512 bytes give a short
    // and exact list.
    QObject::connect(&sequence, &Job_Sequence::Progress_Changed, [&](int op, qint64 done, qint64 total) {
        if (op == 1)
            progress.append({done, total});
    });
    sequence.Run(fx.Job(2, true, device.Boot_Port()));
    device.Stop();

    // Compared as a whole, so a missing, repeated or misplaced signal fails the test.
    EXPECT_EQ(r.events, (QStringList{QStringLiteral("job 2"), QStringLiteral("start 0"),
                                     QStringLiteral("end 0 ok"), QStringLiteral("start 1"),
                                     QStringLiteral("end 1 ok"), QStringLiteral("finished")}));
    // A successful end leaves no failure text and prints nothing as an error.
    EXPECT_EQ(r.end, Job_Sequence::End::Done);
    EXPECT_TRUE(r.failure.isEmpty());
    EXPECT_TRUE(r.errors.isEmpty());
    // bankK2.bin: one block written, one read back.
    EXPECT_EQ(progress, (QList<QPair<qint64, qint64>>{{512, 1024}, {1024, 1024}}));
    EXPECT_EQ(r.lines.first(),
              QStringLiteral("LanFlash: job \"Corvane - ZE48270 Ethernet Update\": 2 operations"));
    EXPECT_EQ(r.lines.last(), QStringLiteral("LanFlash: all operations done"));
}

TEST(Job_Sequence, A_Stop_Ends_A_Waiting_Job_At_Once)
{
    Job_Fixture fx;
    Eth_Boot_Loader device;
    ASSERT_TRUE(Bind_Device(device));
    LanFlash_Job job = fx.Job(0, false, device.Boot_Port());
    for (Job_Operation& op : job.Operations)
        op.Port_Text = QStringLiteral("9"); // nothing answers: the job would wait for minutes
    Run_Result r;
    // Left alone, a single request would wait 100 times 60 s, that is 100 minutes.
    Job_Services services = Quiet_Services(r, {60000, 100});
    Job_Sequence sequence(services);
    Record(sequence, r);
    // The stop comes as an event while the first request waits, as SIGTERM
    // or a closed window would bring it: the sequence's own wait lets it in.
    QObject::connect(&sequence, &Job_Sequence::Operation_Started, [&](int op) {
        // A timer of 0 ms fires only when events are next processed, which here is inside the
        // sequence's wait. Calling Request_Stop directly would test a stop before the request is
        // sent.
        if (op == 0)
            QTimer::singleShot(0, &sequence, &Job_Sequence::Request_Stop);
    });
    QElapsedTimer clock;
    clock.start();
    sequence.Run(job);

    // Far below the minute the first request alone would wait.
    EXPECT_LT(clock.elapsed(), 30000);
    // A stop is an end of its own, so a caller can tell it from a failure.
    EXPECT_EQ(r.end, Job_Sequence::End::Stopped);
    EXPECT_EQ(sequence.Failure_Cause(), Device_Cause::Interrupted);
    ASSERT_EQ(r.outcomes.size(), 3);
    // The operation that was under way and those never begun get different messages, though both
    // count as not ok.
    EXPECT_EQ(r.outcomes[0].message, QStringLiteral("stopped before the job ended"));
    EXPECT_EQ(r.outcomes[1].message, QStringLiteral("not run: the job was stopped"));
    // Unlike a failure, a stop is reported without naming an operation.
    EXPECT_EQ(r.errors, QStringList{QStringLiteral("error: stopped before the job ended")});
    EXPECT_EQ(r.lines.last(), QStringLiteral("LanFlash: stopped"));
}

TEST(Job_Sequence, An_Unreadable_Job_File_Fails_Before_Any_Operation)
{
    QTemporaryDir dir;
    Run_Result r;
    Job_Sequence sequence(Quiet_Services(r, {50, 8}));
    Record(sequence, r);
    sequence.Run_File(dir.filePath(QStringLiteral("none.xml")));
    // No "job" event, since there are no operations to announce, but Finished still comes: a
    // caller waiting for the end is not left hanging.
    EXPECT_EQ(r.events, QStringList{QStringLiteral("finished")});
    EXPECT_EQ(r.end, Job_Sequence::End::Failed);
    EXPECT_EQ(sequence.Failure_Cause(), Device_Cause::Bad_Input);
    EXPECT_TRUE(r.failure.startsWith(QStringLiteral("cannot open the job file"))) << r.failure.toStdString();
    EXPECT_EQ(r.errors, QStringList{QStringLiteral("error: ") + r.failure});
}

TEST(Operation_Plan, Texts_Of_An_Operation_Become_Numbers_Or_A_Clear_Failure)
{
    // A job and an operation that plan without failure. Each case changes copies of them, so a
    // refusal comes from that case's edit alone.
    LanFlash_Job job;
    job.IP_Address_Dev = QStringLiteral("192.168.2.205");
    job.Application_Port_Text = QStringLiteral("10000");
    job.Boot_Port_Text = QStringLiteral("2008");
    Job_Operation base;
    base.Start_Address_Text = QStringLiteral("0x07000");
    base.Bank_Type_Text = QStringLiteral("2");
    // The checksum and internal data texts are filled in, but their switches are off until a case
    // turns them on.
    base.Address_CSS_Text = QStringLiteral("0x07A00");
    base.Command_CSS_Text = QStringLiteral("0x02");
    base.WID_Address_Text = QStringLiteral("0x07810");
    base.WID_Command_Text = QStringLiteral("0x02");
    base.WID_Data_Text = QStringLiteral("0x00, 0x00, 0x00, 0x01");

    struct Case
    {
        const char* name;
        std::function<void(LanFlash_Job&, Job_Operation&)> edit;
        const char* error; // nullptr: the plan is made
    };
    const Case cases[] = {
        {"the job's address and boot port", [](LanFlash_Job&, Job_Operation&) {}, nullptr},
        {"the operation's own address and port win",
         [](LanFlash_Job&, Job_Operation& op) {
             op.IP_Address = QStringLiteral("10.0.0.7");
             op.Port_Text = QStringLiteral("2010");
         },
         nullptr},
        {"bad boot port of the job is named",
         [](LanFlash_Job& j, Job_Operation&) { j.Boot_Port_Text = QStringLiteral("70000"); },
         "the boot port \"70000\" is not a port number"},
        {"bad application port, needed by the switch to the boot loader",
         [](LanFlash_Job& j, Job_Operation& op) {
             // The switch is turned on as well, because the application's port matters only then.
             op.Go_To_Boot_Before = true;
             j.Application_Port_Text = QStringLiteral("x");
         },
         "the application port \"x\" is not a port number"},
        {"groups switched off are not read",
         [](LanFlash_Job&, Job_Operation& op) {
             // The same fields make the plan fail in the cases below, where their switches are on.
             op.Command_CSS_Text = QStringLiteral("junk");
             op.WID_Data_Text = QStringLiteral("junk");
         },
         nullptr},
        {"checksum with a bad address",
         [](LanFlash_Job&, Job_Operation& op) {
             op.Write_CSS = true;
             op.Address_CSS_Text = QStringLiteral("0x7A0Z");
         },
         "unusable checksum request"},
        {"internal data with a byte over 0xFF",
         [](LanFlash_Job&, Job_Operation& op) {
             op.Write_Internal_Data = true;
             // 0x100 is 256, one more than a byte can hold.
             op.WID_Data_Text = QStringLiteral("0x00, 0x100");
         },
         "unusable internal data request"},
    };
    for (const Case& c : cases) {
        LanFlash_Job j = job;
        Job_Operation op = base;
        c.edit(j, op);
        const Result<Operation_Plan> plan = Plan_Operation(j, op);
        if (c.error) {
            ASSERT_FALSE(plan.Is_Ok()) << c.name;
            EXPECT_TRUE(plan.Error_Message().contains(QLatin1String(c.error)))
                << c.name << ": " << plan.Error_Message().toStdString();
            continue;
        }
        ASSERT_TRUE(plan.Is_Ok()) << c.name << ": " << plan.Error_Message().toStdString();
        // The one case that sets an address of its own also sets port 2010, so the address tells
        // which port to expect.
        const bool own = !op.IP_Address.isEmpty();
        EXPECT_EQ(plan.Value().IP_Address, own ? op.IP_Address : j.IP_Address_Dev) << c.name;
        EXPECT_EQ(plan.Value().Boot_Port, own ? 2010 : 2008) << c.name;
        EXPECT_EQ(plan.Value().Start_Address, 0x7000u) << c.name;
        EXPECT_EQ(plan.Value().Bank, 2) << c.name;
        // No accepted case turns on the checksum or the switch to the boot loader, so both values
        // must be absent rather than zero.
        EXPECT_FALSE(plan.Value().Css_Address.has_value()) << c.name;
        EXPECT_FALSE(plan.Value().Application_Port.has_value()) << c.name;
    }
}

TEST(LanFlash_Job_File, Missing_Or_Broken_Job_Is_Reported)
{
    QTemporaryDir dir;
    const Result<LanFlash_Job> missing = Read_LanFlash_Job(dir.filePath(QStringLiteral("none.xml")));
    EXPECT_FALSE(missing.Is_Ok());
    // A failure must come with a text, since that is what the user is shown.
    EXPECT_FALSE(missing.Error_Message().isEmpty());

    const QString broken = dir.filePath(QStringLiteral("LanFlash.xml"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Ends with two elements still open. The check below asks only that the message gives a line,
    // not which one.
    f.write("<LanFlash><Version>1000</Version>\n<Operations>");
    f.close();
    const Result<LanFlash_Job> r = Read_LanFlash_Job(broken);
    EXPECT_FALSE(r.Is_Ok());
    EXPECT_TRUE(r.Error_Message().contains(QLatin1String("line"))) << r.Error_Message().toStdString();
}

TEST(LanFlash_Job_File, Numbers_Of_The_Job)
{
    uint32_t v = 0;
    // Leading zeros do not change the value, and the prefix may be left out: "80000" is read as
    // 0x80000, not as decimal.
    EXPECT_TRUE(Parse_Hex(QStringLiteral("0x07000"), &v));
    EXPECT_EQ(v, 0x7000u);
    EXPECT_TRUE(Parse_Hex(QStringLiteral("80000"), &v));
    EXPECT_EQ(v, 0x80000u);
    // Refused are a prefix with no digits, a letter beyond F, and nine digits, which do not fit 32
    // bits.
    EXPECT_FALSE(Parse_Hex(QStringLiteral("0x"), &v));
    EXPECT_FALSE(Parse_Hex(QStringLiteral("12G"), &v));
    EXPECT_FALSE(Parse_Hex(QStringLiteral("0x123456789"), &v));
    QByteArray bytes;
    EXPECT_TRUE(Parse_Byte_List(QStringLiteral("0x00, 0x00, 0x00, 0x01"), &bytes));
    // The explicit length is needed because the expected bytes begin with zero, which would end a
    // C string at once.
    EXPECT_EQ(bytes, QByteArray("\x00\x00\x00\x01", 4));
    // One value above 0xFF makes the whole list fail, even though the first is good.
    EXPECT_FALSE(Parse_Byte_List(QStringLiteral("0x00, 0x100"), &bytes));
}
