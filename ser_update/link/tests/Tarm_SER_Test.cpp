// Transfer jobs of the worker thread against the simulated device: the
// start methods, the job fields the GUI follows, and the files. The block
// rules (repeats, the wait for a quiet line, the read-back of resent blocks,
// the bounds of a job) are the serial session's, tested in
// device/logic/tests/Serial_Device_Session_Test.cpp.
#include "Device_Sim_Runner.h"
#include "Serial_Test_Data.h"
#include "Tarm_SER.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Address of the first byte of section 1, to which the tests add their offsets.
constexpr uint32_t Section1 = 0x24000;

// Gives each test its own folder, simulated device and connected worker. Members are destroyed in
// reverse order, so the worker's thread ends before the device it talks to and before the folder
// holding its files.
class Worker_Jobs : public ::testing::Test
{
protected:
    // Starts the device and a worker on its port.
    void Start(Device_Sim_Options options = {}, Link_Timing timing = {})
    {
        sim_ = std::make_unique<Device_Sim_Runner>(options);
        ASSERT_TRUE(sim_->Start()) << sim_->Error().toStdString();
        worker_ = std::make_unique<Tarm_SER>(timing);
        worker_->Com_Port = sim_->Port_Path();
        worker_->Start();
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // The port is opened on the worker's thread, so the result has to be polled; a port that
        // fails to open runs into the 5 s deadline.
        while (worker_->res_connessione() != 1 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(worker_->res_connessione(), 1);
    }

    QString File(const QString& name, const QByteArray& content)
    {
        // Returns the path only after the commit, so the worker finds the complete file.
        const QString path = dir_.filePath(name);
        QSaveFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(content) == content.size() && f.commit());
        return path;
    }

    QByteArray Read_File(const QString& path)
    {
        QFile f(path);
        // A missing file gives the same empty result as an empty one, so tests for absence use
        // QFile::exists instead.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Waits for the job to end; a generous bound only catches a hang.
    bool Wait_Idle(int seconds = 120)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        // Once this acquire load sees 0, the worker has closed the job's file and stored its
        // outcome, and both may be read.
        while (worker_->stato.load(std::memory_order_acquire) != 0) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Returns the start method's code, not the job's outcome: 1 can still be followed by a failed
    // job, so tests ask Job_Failed as well. A refused start leaves stato at 0 and the wait ends at
    // once.
    int Write(uint8_t section, const QByteArray& content, int32_t& dim)
    {
        worker_->filename = File("source.bin", content);
        const int r = worker_->write_mem_prg(section, dim);
        EXPECT_TRUE(Wait_Idle());
        return r;
    }

    // Like Write, returns the start code only. A dim of 0 reads the whole section.
    int Read(uint8_t section, int32_t dim, const QString& name = "readback.b79")
    {
        worker_->filename = dir_.filePath(name);
        const int r = worker_->read_mem_prg(section, dim);
        EXPECT_TRUE(Wait_Idle());
        return r;
    }

    // The addresses of the requests of one kind, in the order received.
    std::vector<uint32_t> Requests(char kind)
    {
        // The device's list keeps growing over the jobs of a test, so a count covers every job so
        // far. Exchanges marked as a hangup are left out.
        std::vector<uint32_t> list;
        for (const auto& e : sim_->Exchanges())
            if (e.Kind == kind && !e.Outcome.contains("hangup"))
                list.push_back(e.Address);
        return list;
    }

    // The blocks a job counted as written hold the file's bytes, whether the
    // job succeeded (then it counted them all) or gave up part way.
    void Expect_Honest_Write(uint8_t section, const QByteArray& content)
    {
        // For a failed job the count is how far the address moved from the start: 128 after one
        // good block, so only those 128 bytes are compared.
        const int counted =
            worker_->Job_Failed()
                ? static_cast<int>(worker_->indice_memoria.load() - worker_->indice_memoria_start.load())
                : static_cast<int>(content.size());
        EXPECT_EQ(sim_->Section(section).left(counted), content.left(counted))
            << (worker_->Job_Failed() ? "a block counted as written is not in the device"
                                      : "success reported with a wrong memory");
    }

    int Counted_Bytes() const
    {
        // The worker stores start plus bytes done as its address, so the difference is the bytes
        // done.
        return static_cast<int>(worker_->indice_memoria.load() - worker_->indice_memoria_start.load());
    }

    QTemporaryDir dir_;
    std::unique_ptr<Device_Sim_Runner> sim_;
    std::unique_ptr<Tarm_SER> worker_;
};

} // namespace

TEST_F(Worker_Jobs, A_200_Byte_File_Fills_Two_Blocks_The_Second_Padded)
{
    Start();
    const QByteArray content = Random_Bytes(200, 1);
    // A value no job gives, so the 200 below must come from the start method.
    int32_t dim = -1;
    ASSERT_EQ(Write(1, content, dim), 1);
    EXPECT_EQ(dim, 200);
    EXPECT_FALSE(worker_->Job_Failed());
    EXPECT_EQ(Requests('W'), (std::vector<uint32_t>{Section1, Section1 + 128}));
    const QByteArray memory = sim_->Section(1);
    EXPECT_EQ(memory.left(200), content);
    // Two blocks hold 256 bytes; the 56 after the file's 200 are zeros.
    EXPECT_EQ(memory.mid(200, 56), QByteArray(56, 0));
    EXPECT_EQ(memory.mid(256, 1), QByteArray(1, '\xFF')) << "nothing written past the second block";
    EXPECT_EQ(worker_->indice_memoria_start.load(), Section1);
    // The end address is the file's last byte, 200 - 1 = 199 from the start, and does not count
    // the padding.
    EXPECT_EQ(worker_->indice_memoria_end.load(), Section1 + 199);
}

TEST_F(Worker_Jobs, Whole_Blocks_And_Empty_Files_Send_Exactly_Their_Blocks)
{
    Start();
    int32_t dim = -1;
    ASSERT_EQ(Write(1, Random_Bytes(256, 2), dim), 1);
    EXPECT_EQ(Requests('W').size(), 2u);
    ASSERT_EQ(Write(0, QByteArray(), dim), 1);
    EXPECT_EQ(dim, 0);
    EXPECT_FALSE(worker_->Job_Failed());
    // Still the two requests of the 256-byte job before.
    EXPECT_EQ(Requests('W').size(), 2u) << "an empty file sends no block";
}

TEST_F(Worker_Jobs, Reads_Cover_The_Whole_Section_Or_The_Blocks_Of_Dim)
{
    Device_Sim_Options options;
    options.Section0 = Random_Bytes(131072, 3);
    options.Section1 = Random_Bytes(16384, 4);
    Start(options);
    ASSERT_EQ(Read(0, 0, "firmware.b79"), 1);
    EXPECT_FALSE(worker_->Job_Failed()) << worker_->Job_Error().toStdString();
    EXPECT_EQ(Read_File(dir_.filePath("firmware.b79")), options.Section0);
    // 131072 / 128 = 1024 requests, one for each block.
    EXPECT_EQ(Requests('R').size(), 1024u);

    ASSERT_EQ(Read(1, 300, "project.b79"), 1);
    // 300 bytes reach into a third block, and blocks are saved whole: 3 * 128 = 384.
    EXPECT_EQ(Read_File(dir_.filePath("project.b79")), options.Section1.left(384));
}

TEST_F(Worker_Jobs, A_Start_While_A_Job_Runs_Is_Refused_And_The_Job_Continues)
{
    Device_Sim_Options options;
    options.Program_Ms = 3;
    Start(options);
    // 128 blocks, enough to keep the job busy beyond the sleep below; the refusals would prove
    // nothing if it had already ended.
    const QByteArray content = Random_Bytes(16384, 5);
    worker_->filename = File("source.bin", content);
    int32_t dim = 0;
    ASSERT_EQ(worker_->write_mem_prg(1, dim), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(worker_->stato.load(), 0) << "the job should still be running";
    // The running job keeps the file it opened, so a new name does not disturb it.
    worker_->filename = dir_.filePath("other.b79");
    int32_t other = 77;
    EXPECT_EQ(worker_->read_mem_prg(1, 0), -1);
    EXPECT_EQ(worker_->write_mem_prg(0, other), -1);
    // A busy worker returns before it touches the caller's dim.
    EXPECT_EQ(other, 77);
    EXPECT_EQ(worker_->stato.load(), Tarm_SER::Stato_Write);
    ASSERT_TRUE(Wait_Idle());
    EXPECT_FALSE(worker_->Job_Failed());
    // The refused read returned before creating its output file.
    EXPECT_FALSE(QFile::exists(dir_.filePath("other.b79")));
    EXPECT_EQ(sim_->Section(1), content);
    EXPECT_EQ(worker_->indice_memoria_end.load(), Section1 + 16383);
}

TEST_F(Worker_Jobs, Files_That_Cannot_Be_Used_Are_Refused_Before_Anything_Is_Sent)
{
    Start();
    int32_t dim = 0;
    // Section 1 holds 16384 bytes, so this is one too many; the size is checked before the job is
    // handed over.
    EXPECT_EQ(Write(1, QByteArray(16385, 1), dim), -3) << "a file larger than its section";
    EXPECT_EQ(Write(0, QByteArray(131073, 1), dim), -3);
    // Exactly the size of section 0: the limit itself is allowed.
    EXPECT_EQ(Write(0, QByteArray(131072, 1), dim), 1);
    const size_t whole_section = Requests('W').size();
    EXPECT_EQ(whole_section, 1024u);
    worker_->filename = dir_.filePath("missing.bin");
    EXPECT_EQ(worker_->write_mem_prg(1, dim), -2);
    // The temporary file is created beside the target, which fails in a folder that does not
    // exist.
    worker_->filename = dir_.filePath("no/such/folder/readback.b79");
    EXPECT_EQ(worker_->read_mem_prg(1, 0), -2);
    EXPECT_EQ(worker_->stato.load(), 0);
    // Unchanged since the full-section write, so the refused starts sent nothing.
    EXPECT_EQ(Requests('W').size() + Requests('R').size(), whole_section);
}

TEST_F(Worker_Jobs, A_Silent_Device_Ends_The_Job_With_A_Failure)
{
    Device_Sim_Options options;
    // The device answers one request and then goes quiet, so the second block gets no acknowledge.
    options.Silent_After = 1;
    Link_Timing timing = Quick_Timing();
    timing.Ack_Silence_Ms = 300;
    timing.Data_Reply_Ms = 100;
    timing.Max_Block_Attempts = 4;
    timing.Settle_Quiet_Ms = 100;
    Start(options, timing);
    const QByteArray content = Random_Bytes(384, 9);
    int32_t dim = 0;
    // The start succeeds, as the file is good; the failure comes later, in the job's outcome.
    ASSERT_EQ(Write(1, content, dim), 1);
    EXPECT_TRUE(worker_->Job_Failed());
    EXPECT_TRUE(worker_->Job_Error().contains("4 attempts")) << worker_->Job_Error().toStdString();
    EXPECT_EQ(worker_->Job_Outcome().Cause, Device_Cause::Silent_Device);
    EXPECT_EQ(Requests('W').size(), 2u) << "one good block, then one attempt at the second";
    EXPECT_EQ(Requests('R').size(), 4u) << "the missing acknowledge has the first block read back, in vain";
    // The second block was sent but never acknowledged, so it must not count.
    EXPECT_EQ(Counted_Bytes(), 128) << "the job's address stops after the last acknowledged block";
    Expect_Honest_Write(1, content);

    // A read job that gives up leaves no read-back file behind.
    ASSERT_EQ(Read(1, 0), 1);
    // The device is still silent. Ending the failed job cancels the save, so nothing appears under
    // the target name.
    EXPECT_TRUE(worker_->Job_Failed());
    EXPECT_FALSE(QFile::exists(dir_.filePath("readback.b79")));
    EXPECT_EQ(worker_->stato.load(), 0);
}

TEST_F(Worker_Jobs, A_Corrupted_Byte_On_The_Device_Shows_In_The_Read_Back)
{
    Device_Sim_Options options;
    // Offset 130 lies in the second block, which covers 128 to 255.
    options.Corrupt_Byte = Section1 + 130;
    Start(options);
    const QByteArray content = Random_Bytes(300, 12);
    int32_t dim = 0;
    ASSERT_EQ(Write(1, content, dim), 1);
    // The write set dim to 300, so the read covers three blocks, 384 bytes.
    ASSERT_EQ(Read(1, dim), 1);
    const QByteArray back = Read_File(dir_.filePath("readback.b79"));
    ASSERT_EQ(back.size(), 384);
    // The device is expected to hold this byte with all its bits inverted.
    EXPECT_EQ(back[130], static_cast<char>(content[130] ^ 0xFF));
    EXPECT_EQ(back.left(130), content.left(130));
}

TEST_F(Worker_Jobs, A_Port_That_Cannot_Be_Opened_Is_Reported)
{
    // A worker of its own, because the fixture's Start demands a connection.
    Tarm_SER worker;
    worker.Com_Port = dir_.filePath("no-such-port");
    worker.Start();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // res_connessione is 0 both before the attempt and after a failed one; only the error number
    // tells them apart.
    while (worker.open_errno() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(worker.open_errno(), ENOENT);
    EXPECT_EQ(worker.res_connessione(), 0);
}

TEST_F(Worker_Jobs, Destroying_The_Worker_Ends_A_Waiting_Job)
{
    Device_Sim_Options options;
    options.Silent_After = 1;
    // Default waits are kept on purpose: an acknowledge is awaited for 11 s, so ending within 3 s
    // shows that the destructor interrupts the wait.
    Start(options);
    int32_t dim = 0;
    worker_->filename = File("source.bin", Random_Bytes(512, 13));
    ASSERT_EQ(worker_->write_mem_prg(1, dim), 1);
    // Gives the job time to get past the first block and into its wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto started = Clock::now();
    worker_.reset();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
}

// Every test above shortens the waits; these are the ones the updater runs with.
TEST(Link_Timing, The_Updater_Runs_With_The_Product_Waits_And_Bounds)
{
    // Never started, so there is no thread and no port; only the default timing is looked at.
    const Tarm_SER worker; // as the serial updater creates it
    const Link_Timing& t = worker.Timing();
    const struct
    {
        const char* name;
        int value;
        int expected;
    } cases[] = {
        {"acknowledge wait, ms", t.Ack_Silence_Ms, 11000},
        {"data reply wait, ms", t.Data_Reply_Ms, 500},
        {"attempts on one block", t.Max_Block_Attempts, 20},
        {"time without progress, ms", t.Job_Stall_Ms, 60000},
        {"quiet line before a repeat, ms", t.Settle_Quiet_Ms, 1000},
        {"quiet line after a reply that came, ms", t.Answered_Quiet_Ms, 100},
        {"reads of a block that reads back different", t.Reread_Attempts, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}
