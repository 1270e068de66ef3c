// Block transfers of the serial session against the simulated device: the
// blocks each section move sends, the repeats after a broken or missing
// reply, and the cause each failure ends with.
#include "Device_Sim_Runner.h"
#include "Serial_Device_Session.h"
#include "Serial_Test_Data.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Blocks = std::vector<uint32_t>;
constexpr uint32_t Section1 = 0x24000;

std::string Text(const Device_Outcome& outcome)
{
    return (Cause_Word(outcome.Cause) + ": " + outcome.Detail).toStdString();
}

class Session_Transfers : public ::testing::Test
{
protected:
    // Starts the device and opens a session on its port.
    void Start(Device_Sim_Options options = {}, Link_Timing timing = {})
    {
        sim_ = std::make_unique<Device_Sim_Runner>(options);
        ASSERT_TRUE(sim_->Start()) << sim_->Error().toStdString();
        session_ = std::make_unique<Serial_Device_Session>(sim_->Port_Path(), timing);
        const Device_Outcome opened = session_->Open();
        ASSERT_TRUE(opened.Ok()) << Text(opened);
    }

    void Stop()
    {
        session_.reset();
        sim_.reset();
    }

    // The addresses of the requests of one kind, in the order received.
    Blocks Requests(char kind)
    {
        Blocks list;
        for (const auto& e : sim_->Exchanges())
            if (e.Kind == kind && !e.Outcome.contains("hangup"))
                list.push_back(e.Address);
        return list;
    }

    // What a write counted as done (the blocks the session reported) is in
    // the device, whether the write succeeded or gave up part way.
    void Expect_Honest_Write(uint8_t section, const QByteArray& content, uint32_t counted)
    {
        const int n = std::min(static_cast<int>(counted), static_cast<int>(content.size()));
        EXPECT_EQ(sim_->Section(section).left(n), content.left(n))
            << "a block counted as written is not in the device";
    }

    std::unique_ptr<Device_Sim_Runner> sim_;
    std::unique_ptr<Serial_Device_Session> session_;
};

} // namespace

TEST_F(Session_Transfers, A_Write_Sends_The_Blocks_That_Hold_Its_Bytes_The_Last_Padded)
{
    Start();
    std::vector<uint32_t> counted;
    std::vector<int> percents;
    session_->Set_Block_Sink([&](uint32_t done) { counted.push_back(done); });
    const QByteArray content = Random_Bytes(200, 1);
    const Device_Outcome written =
        session_->Write_Section(1, content, [&](int percent) { percents.push_back(percent); });
    ASSERT_TRUE(written.Ok()) << Text(written);
    EXPECT_TRUE(written.Reached_Device);
    EXPECT_EQ(Requests('W'), (Blocks{Section1, Section1 + 128}));
    const QByteArray memory = sim_->Section(1);
    EXPECT_EQ(memory.left(200), content);
    EXPECT_EQ(memory.mid(200, 56), QByteArray(56, 0));
    EXPECT_EQ(memory.mid(256, 1), QByteArray(1, '\xFF')) << "nothing written past the second block";
    EXPECT_EQ(counted, (std::vector<uint32_t>{0, 128, 256}));
    EXPECT_EQ(percents, (std::vector<int>{0, 50, 100}));

    ASSERT_TRUE(session_->Write_Section(1, Random_Bytes(256, 2)).Ok());
    EXPECT_EQ(Requests('W').size(), 4u) << "256 bytes are two blocks, not three";
    ASSERT_TRUE(session_->Write_Section(0, QByteArray()).Ok());
    EXPECT_EQ(Requests('W').size(), 4u) << "no bytes send no block";
    EXPECT_TRUE(Requests('R').empty()) << "a write in which no block was resent reads nothing back";
}

TEST_F(Session_Transfers, A_Read_Covers_The_Blocks_That_Hold_Its_Bytes)
{
    Device_Sim_Options options;
    options.Section0 = Random_Bytes(131072, 3);
    options.Section1 = Random_Bytes(16384, 4);
    Start(options);
    QByteArray held;
    const Device_Outcome whole = session_->Read_Section(0, 131072, held);
    ASSERT_TRUE(whole.Ok()) << Text(whole);
    EXPECT_FALSE(whole.Reached_Device) << "reading puts nothing into the device";
    EXPECT_EQ(held, options.Section0);
    EXPECT_EQ(Requests('R').size(), 1024u);

    ASSERT_TRUE(session_->Read_Section(1, 300, held).Ok());
    EXPECT_EQ(held, options.Section1.left(300));
    EXPECT_EQ(Requests('R').size(), 1024u + 3u);
}

TEST_F(Session_Transfers, Sections_And_Sizes_That_Do_Not_Fit_Are_Refused_Before_Anything_Is_Sent)
{
    Start();
    QByteArray held;
    const struct
    {
        const char* name;
        Device_Outcome outcome;
    } cases[] = {
        {"no section 2", session_->Write_Section(2, QByteArray(1, 0))},
        {"beyond section 1", session_->Write_Section(1, QByteArray(16385, 1))},
        {"beyond section 0", session_->Write_Section(0, QByteArray(131073, 1))},
        {"read beyond section 1", session_->Read_Section(1, 16385, held)},
        {"negative read", session_->Read_Section(1, -1, held)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.outcome.Cause, Device_Cause::Bad_Input) << c.name;
    EXPECT_TRUE(sim_->Exchanges().empty());
}

// An acknowledge names no block: after a missing one, the blocks counted
// written before it are read back before the write goes on.
TEST_F(Session_Transfers, A_Dropped_Acknowledge_Resends_The_Same_Block_After_Reading_Back)
{
    Device_Sim_Options options;
    options.Drop_Ack = {2};
    Start(options, Quick_Timing());
    const QByteArray content = Random_Bytes(300, 6);
    const Device_Outcome written = session_->Write_Section(1, content);
    ASSERT_TRUE(written.Ok()) << Text(written);
    EXPECT_EQ(Requests('W'), (Blocks{Section1, Section1 + 128, Section1 + 128, Section1 + 256}));
    EXPECT_EQ(Requests('R'), (Blocks{Section1})) << "the block counted written before the doubt is read back";
    EXPECT_EQ(sim_->Section(1).left(300), content);
}

// Each fault hits the second read (request 2) and the second write (request
// 6). A late reply comes after the wait for it: the line must go quiet before
// the request is repeated, or the late reply would pass for the next one.
// A write fault puts the account in doubt: the block counted written before
// it is read back.
namespace {

struct Broken_Reply_Case
{
    const char* Name;
    std::vector<int> Device_Sim_Options::*Fault;
    Blocks Writes;
    Blocks Verify_Reads;
};

const Blocks Resent = {Section1, Section1 + 128, Section1 + 128};
const Broken_Reply_Case Broken_Reply_Cases[] = {
    {"Bad_Checksum", &Device_Sim_Options::Bad_Checksum, Resent, {Section1}},
    {"Cut_Reply", &Device_Sim_Options::Cut_Reply, Resent, {Section1}},
    // CR LF before a reply is a late line end, not a broken reply.
    {"Stray_Bytes", &Device_Sim_Options::Stray, {Section1, Section1 + 128}, {}},
    {"Late_Reply", &Device_Sim_Options::Late_Reply, Resent, {Section1}},
};

class Broken_Replies : public Session_Transfers, public ::testing::WithParamInterface<Broken_Reply_Case>
{};

} // namespace

TEST_P(Broken_Replies, Are_Asked_For_Again)
{
    const Broken_Reply_Case& c = GetParam();
    Device_Sim_Options options;
    options.Section1 = Random_Bytes(16384, 7);
    options.*c.Fault = {2, 6};
    // Late past both waits, and well within the quiet time that follows them.
    options.Late_Ms = 1500;
    Link_Timing timing = Quick_Timing();
    timing.Settle_Quiet_Ms = 2000;
    Start(options, timing);
    QByteArray held;
    const Device_Outcome read = session_->Read_Section(1, 384, held);
    ASSERT_TRUE(read.Ok()) << Text(read);
    EXPECT_EQ(held, options.Section1.left(384));
    const bool stray = std::string(c.Name) == "Stray_Bytes";
    EXPECT_EQ(Requests('R'), stray ? (Blocks{Section1, Section1 + 128, Section1 + 256})
                                   : (Blocks{Section1, Section1 + 128, Section1 + 128, Section1 + 256}));

    const QByteArray content = Random_Bytes(256, 8);
    const Device_Outcome written = session_->Write_Section(1, content);
    ASSERT_TRUE(written.Ok()) << Text(written);
    EXPECT_EQ(Requests('W'), c.Writes);
    const Blocks all_reads = Requests('R');
    const size_t first_reads = stray ? 3 : 4;
    EXPECT_EQ(Blocks(all_reads.begin() + static_cast<std::ptrdiff_t>(first_reads), all_reads.end()),
              c.Verify_Reads);
    EXPECT_EQ(sim_->Section(1).left(256), content);
}

INSTANTIATE_TEST_SUITE_P(Cases, Broken_Replies, ::testing::ValuesIn(Broken_Reply_Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A bootloader that ends its acknowledge with CR LF, the CR LF reaching the
// updater a few milliseconds later: it then stands in front of the next
// acknowledge, or, on a paced line, arrives alone while the next request is
// still on its way. Each block must still be written once.
TEST_F(Session_Transfers, A_Line_End_Trailing_The_Acknowledge_Writes_Each_Block_Once)
{
    const struct
    {
        int tail_ms;
        bool pace;
    } cases[] = {{0, false}, {3, false}, {8, false}, {3, true}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tail_ms << " ms" << (c.pace ? ", paced" : ""));
        Device_Sim_Options options;
        options.Ack_Tail_Ms = c.tail_ms;
        options.Pace = c.pace;
        Start(options, Quick_Timing());
        const QByteArray content = Random_Bytes(16384, 14);
        const Device_Outcome written = session_->Write_Section(1, content);
        ASSERT_TRUE(written.Ok()) << Text(written);
        const Blocks writes = Requests('W');
        ASSERT_EQ(writes.size(), 128u) << "blocks were written more than once";
        for (size_t i = 0; i < writes.size(); ++i)
            ASSERT_EQ(writes[i], Section1 + 128 * i);
        EXPECT_TRUE(Requests('R').empty());
        EXPECT_EQ(sim_->Section(1), content);
        Stop();
    }
}

// Stray characters before the reply of an all-zero block: its 258
// characters hold 256 digits, and their last two would match as a checksum
// "00". The reply is complete only with its own checksum: it is taken whole,
// never one byte short, and costs no repeat.
TEST_F(Session_Transfers, Stray_Bytes_Before_A_Zero_Block_Do_Not_Shift_The_Read)
{
    Device_Sim_Options options;
    options.Section1 = QByteArray(16384, 0);
    options.Section1[256] = 0x42;
    options.Stray = {1, 3};
    options.Stray_Text = "~?";
    Start(options, Quick_Timing());
    QByteArray held;
    ASSERT_TRUE(session_->Read_Section(1, 384, held).Ok());
    EXPECT_EQ(held, options.Section1.left(384));
    EXPECT_EQ(Requests('R'), (Blocks{Section1, Section1 + 128, Section1 + 256}));
}

namespace {

struct Give_Up_Case
{
    const char* Name;
    Device_Sim_Options Options;
    bool Write; // else a read of section 1
    Device_Cause Cause;
    const char* Detail;
    bool Reached;
    size_t Requests; // received by the device in all
};

Device_Sim_Options With(const std::function<void(Device_Sim_Options&)>& set)
{
    Device_Sim_Options o;
    set(o);
    return o;
}

std::vector<Give_Up_Case> Give_Up_Cases()
{
    const auto options = With;
    return {
        {"Silent_From_The_First_Request", options([](Device_Sim_Options& o) {
             o.Drop_Ack = {1, 2, 3, 4};
         }),
         true, Device_Cause::Silent_Device, "after 4 attempts", true, 4},
        // The missing acknowledge puts the first block in doubt: it is read
        // back, and the device, silent now, never answers that either.
        {"Silent_After_One_Good_Block", options([](Device_Sim_Options& o) { o.Silent_After = 1; }), true,
         Device_Cause::Silent_Device, "the block at 0x24000: no answer from the device (after 4 attempts)",
         true, 6},
        {"Every_Write_Refused", options([](Device_Sim_Options& o) {
             o.Bad_Checksum = {1, 2, 3, 4};
         }),
         true, Device_Cause::Refused_Block, "the block at 0x24000: the device refused it", true, 4},
        // Six characters are no acknowledge, and no refusal either.
        {"Every_Acknowledge_Cut_Short", options([](Device_Sim_Options& o) {
             o.Cut_Reply = {1, 2, 3, 4};
         }),
         true, Device_Cause::Bad_Reply, "the block at 0x24000", true, 4},
        {"Every_Data_Reply_Garbled", options([](Device_Sim_Options& o) {
             o.Bad_Checksum = {1, 2, 3, 4};
         }),
         false, Device_Cause::Bad_Reply, "after 4 attempts", false, 4},
        {"Every_Data_Reply_Cut_Short", options([](Device_Sim_Options& o) {
             o.Cut_Reply = {1, 2, 3, 4};
         }),
         false, Device_Cause::Bad_Reply, "after 4 attempts", false, 4},
        {"Every_Acknowledge_Late", options([](Device_Sim_Options& o) {
             // After the acknowledge wait, and well before the quiet time that
             // follows it ends. The late acknowledge tells that the block reached the device.
             o.Late_Reply = {1, 2, 3, 4};
             o.Late_Ms = 600;
         }),
         true, Device_Cause::Late_Device, "later than the 0.3 s the protocol allows", true, 4},
        // The missing acknowledge of the third block puts the first two in
        // doubt: they are read back; the corrupted second one never holds
        // what was sent, and is written again round after round: three
        // writes, a round of two reads and a rewrite, three more rounds of
        // one read and one rewrite.
        {"A_Block_In_Doubt_That_Never_Reads_Back_Right", options([](Device_Sim_Options& o) {
             o.Drop_Ack = {3};
             o.Corrupt_Byte = Section1 + 130;
         }),
         true, Device_Cause::Read_Back_Differs, "the block at 0x24080 does not read back as written", true,
         3 + 3 + 3 * 2},
    };
}

class Transfers_Giving_Up : public Session_Transfers, public ::testing::WithParamInterface<Give_Up_Case>
{};

} // namespace

// Every way a transfer can fail on the device's side, with the cause it must
// end with and the requests it may cost. The bounds are short so that no case
// waits on the clock for long.
TEST_P(Transfers_Giving_Up, Name_Their_Cause)
{
    const Give_Up_Case& c = GetParam();
    Link_Timing timing;
    timing.Ack_Silence_Ms = 300;
    timing.Data_Reply_Ms = 300;
    timing.Settle_Quiet_Ms = 500;
    timing.Max_Block_Attempts = 4;
    Start(c.Options, timing);
    const QByteArray content = Random_Bytes(384, 9);
    QByteArray held;
    const Device_Outcome outcome =
        c.Write ? session_->Write_Section(1, content) : session_->Read_Section(1, 384, held);
    EXPECT_EQ(outcome.Cause, c.Cause) << Text(outcome);
    EXPECT_TRUE(outcome.Detail.contains(c.Detail)) << Text(outcome);
    EXPECT_EQ(outcome.Reached_Device, c.Reached);
    EXPECT_EQ(sim_->Exchanges().size(), c.Requests);
    EXPECT_TRUE(held.isEmpty()) << "a read that gives up hands back nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, Transfers_Giving_Up, ::testing::ValuesIn(Give_Up_Cases()),
                         [](const auto& info) { return std::string(info.param.Name); });

namespace {

// How often the device stored each block it was sent.
std::map<uint32_t, int> Stores(const Device_Sim_Runner& sim)
{
    std::map<uint32_t, int> stores;
    for (const auto& e : sim.Exchanges())
        if (e.Kind == 'W' && e.Outcome.startsWith("stored"))
            ++stores[e.Address];
    return stores;
}

struct Line_Fault_Case
{
    std::string Name;
    Device_Sim_Options Options;
    bool Read_Back;
    bool Each_Block_Stored_Once; // no write was repeated
};

std::vector<Line_Fault_Case> Line_Fault_Cases()
{
    const auto options = With;
    const auto split = [](Device_Sim_Options& o) { o.Split_Ack_Ms = 15; };
    const auto refuse = [](Device_Sim_Options& o) { o.Refuse_Write = {3}; };
    // The device stops reading after the 3rd request for longer than both
    // waits: the requests sent meanwhile are answered one after another.
    const auto stall = [](Device_Sim_Options& o) {
        o.Stall_After = 3;
        o.Stall_Ms = 1800;
    };
    std::vector<Line_Fault_Case> cases;
    for (bool read_back : {false, true}) {
        const std::string rb = read_back ? "_Read_Back" : "";
        const auto add = [&](const std::string& name, Device_Sim_Options o, bool once) {
            cases.push_back({name + rb, std::move(o), read_back, once});
        };
        add("Split_Acknowledge", options(split), true);
        add("Refused_Block", options(refuse), false);
        add("Split_And_Refused", options([&](Device_Sim_Options& o) {
                split(o);
                refuse(o);
            }),
            false);
        add("Stalled_Reader", options(stall), false);
        add("Cut_Replies", options([](Device_Sim_Options& o) { o.Cut_Reply = {2, 9}; }), false);
        add("Damaged_Replies", options([](Device_Sim_Options& o) { o.Bad_Checksum = {2, 9}; }), false);
        add("Noisy_Replies", options([](Device_Sim_Options& o) { o.Stray = {2, 9}; }), true);
        // What a device may put around its "O.K.".
        add("Ack_After_Line_Ends_And_A_Blank",
            options([](Device_Sim_Options& o) { o.Ack_Prefix = QByteArray("\r\n "); }), true);
        add("Ack_After_Three_Line_Ends",
            options([](Device_Sim_Options& o) { o.Ack_Prefix = QByteArray("\n\r\n"); }), true);
        add("Prompt_3_ms_After_The_Ack", options([](Device_Sim_Options& o) {
                o.Ack_Suffix = "\r\n> ";
                o.Ack_Tail_Ms = 3;
            }),
            true);
        add("Prompt_Right_Behind_The_Ack", options([](Device_Sim_Options& o) { o.Ack_Suffix = ">"; }), true);
        // One acknowledge sent twice, and a refusal after it that must never
        // be charged to another block.
        for (int ms : {1, 5, 20})
            add("Duplicated_Ack_" + std::to_string(ms) + "_ms_And_A_Refusal",
                options([ms](Device_Sim_Options& o) {
                    o.Dup_Ack_Every = 3;
                    o.Dup_Ms = ms;
                    o.Refuse_Write = {5};
                }),
                false);
        add("Duplicated_Ack_Paced", options([](Device_Sim_Options& o) {
                o.Pace = true;
                o.Dup_Ack_Every = 2;
                o.Dup_Ms = 5;
                o.Refuse_Write = {4};
            }),
            false);
        // Acknowledges split far apart, and a stall: the device answers two
        // queued writes back to back.
        add("Split_120_ms_And_A_Stall", options([](Device_Sim_Options& o) {
                o.Split_Ack_Ms = 120;
                o.Stall_After = 3;
                o.Stall_Ms = 1800;
            }),
            false);
        // A data reply sent twice, and a stale one, during the read-back
        // (requests 9 on).
        add("Duplicated_And_Stale_Data_Replies", options([](Device_Sim_Options& o) {
                o.Dup_Reply = {10};
                o.Stale_Reply = {13};
            }),
            !read_back);
        add("Every_Fault_At_Once", options([](Device_Sim_Options& o) {
                o.Stray_Every = 4;
                o.Stray_Text = "~?";
                o.Cut_Read_Every = 9;
                o.Bad_Read_Every = 5;
                o.Dup_Ack_Every = 5;
                o.Ack_Suffix = "\r\n> ";
                o.Ack_Tail_Ms = 3;
                o.Refuse_Write = {6};
            }),
            false);
    }
    return cases;
}

class Line_Faults : public Session_Transfers, public ::testing::WithParamInterface<Line_Fault_Case>
{};

} // namespace

// Whatever the line does, a write that ends OK leaves the device holding
// exactly what was sent: a block counts as written only on its own
// acknowledge, so a refusal is never charged to the next block.
TEST_P(Line_Faults, Never_Lose_A_Block)
{
    const Line_Fault_Case& c = GetParam();
    Start(c.Options, Quick_Timing());
    Device_Content content;
    content.Bank_Table = Random_Bytes(1024, 21);
    const Device_Outcome written = session_->Write_Part(Device_Part::Configuration, content, c.Read_Back, {});
    ASSERT_TRUE(written.Ok()) << Text(written);
    EXPECT_TRUE(written.Reached_Device);
    EXPECT_EQ(sim_->Section(1).left(1024), content.Bank_Table);
    const std::map<uint32_t, int> stores = Stores(*sim_);
    ASSERT_EQ(stores.size(), 8u) << "a block was never stored";
    if (c.Each_Block_Stored_Once) {
        for (const auto& [address, count] : stores)
            EXPECT_EQ(count, 1) << "block " << address << " was written more than once";
        if (!c.Read_Back) {
            EXPECT_TRUE(Requests('R').empty()) << "a clean account needs no read-back";
        }
    }
}

// A device that stores every write and never acknowledges one: the run
// fails, and says that the device may hold new bytes.
TEST_F(Session_Transfers, Writes_Whose_Acknowledges_Never_Arrive_Change_The_Device)
{
    Device_Sim_Options options;
    options.Drop_Ack_Every = 1;
    Link_Timing timing = Quick_Timing();
    timing.Ack_Silence_Ms = 200;
    timing.Settle_Quiet_Ms = 200;
    timing.Max_Block_Attempts = 3;
    Start(options, timing);
    const QByteArray content = Random_Bytes(256, 23);
    const Device_Outcome written = session_->Write_Section(1, content);
    EXPECT_EQ(written.Cause, Device_Cause::Silent_Device) << Text(written);
    EXPECT_TRUE(written.Reached_Device) << "the device took the write requests";
    EXPECT_FALSE(written.Device_Answered);
    EXPECT_EQ(sim_->Section(1).left(128), content.left(128));
    EXPECT_EQ(Stores(*sim_).at(Section1), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Line_Faults, ::testing::ValuesIn(Line_Fault_Cases()),
                         [](const auto& info) { return info.param.Name; });

// Many updates at once load the machine, and a loaded machine delays the
// pieces of a reply. Each device must end up with every block, each stored
// once, with and without acknowledges split in two.
TEST_F(Session_Transfers, Parallel_Updates_Write_Every_Block_Once)
{
    constexpr int Devices = 16;
    for (int split_ms : {-1, 15}) {
        SCOPED_TRACE(testing::Message() << "split acknowledge " << split_ms << " ms");
        std::vector<std::unique_ptr<Device_Sim_Runner>> sims;
        for (int i = 0; i < Devices; ++i) {
            Device_Sim_Options options;
            options.Split_Ack_Ms = split_ms;
            sims.push_back(std::make_unique<Device_Sim_Runner>(options));
            ASSERT_TRUE(sims.back()->Start()) << sims.back()->Error().toStdString();
        }
        Device_Content content;
        content.Bank_Table = Random_Bytes(16384, 22);
        std::vector<Device_Outcome> outcomes(Devices);
        std::vector<std::thread> runs;
        for (int i = 0; i < Devices; ++i)
            runs.emplace_back([&, i] {
                Serial_Device_Session session(sims[i]->Port_Path(), Quick_Timing());
                outcomes[i] = session.Open();
                if (outcomes[i])
                    outcomes[i] = session.Write_Part(Device_Part::Configuration, content, true, {});
            });
        for (auto& run : runs)
            run.join();
        for (int i = 0; i < Devices; ++i) {
            SCOPED_TRACE(testing::Message() << "device " << i);
            EXPECT_TRUE(outcomes[i].Ok()) << Text(outcomes[i]);
            const std::map<uint32_t, int> stores = Stores(*sims[i]);
            EXPECT_EQ(stores.size(), 128u) << "a block was never stored";
            EXPECT_EQ(
                std::count_if(stores.begin(), stores.end(), [](const auto& s) { return s.second != 1; }), 0)
                << "blocks were written more than once";
            EXPECT_EQ(sims[i]->Section(1), content.Bank_Table);
        }
    }
}

TEST_F(Session_Transfers, A_Transfer_Without_Progress_Gives_Up_After_Its_Stall_Time)
{
    Device_Sim_Options options;
    options.Silent_After = 1;
    Link_Timing timing = Quick_Timing();
    timing.Ack_Silence_Ms = 40;
    timing.Settle_Quiet_Ms = 40;
    timing.Max_Block_Attempts = 1000000;
    timing.Job_Stall_Ms = 300;
    Start(options, timing);
    const Device_Outcome outcome = session_->Write_Section(1, Random_Bytes(256, 10));
    EXPECT_EQ(outcome.Cause, Device_Cause::Silent_Device);
    EXPECT_TRUE(outcome.Detail.contains("no block completed")) << Text(outcome);
}

TEST_F(Session_Transfers, An_Adapter_Closed_Mid_Transfer_Ends_It_At_Once)
{
    Device_Sim_Options options;
    options.Hangup_After = 2;
    Start(options); // the product's time-outs: only the lost adapter can end the job early
    const QByteArray content = Random_Bytes(1024, 11);
    uint32_t counted = 0;
    session_->Set_Block_Sink([&](uint32_t done) { counted = done; });
    const auto started = Clock::now();
    const Device_Outcome outcome = session_->Write_Section(1, content);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(8)) << "it waited out a time-out";
    EXPECT_EQ(outcome.Cause, Device_Cause::Line_Lost) << Text(outcome);
    EXPECT_TRUE(outcome.Detail.contains("gone")) << Text(outcome);
    EXPECT_TRUE(outcome.Reached_Device);
    EXPECT_EQ(Requests('W').size(), 2u);
    EXPECT_GE(counted, 128u);
    Expect_Honest_Write(1, content, counted);
    // A later transfer fails as well instead of waiting on a dead line.
    QByteArray held;
    EXPECT_EQ(session_->Read_Section(1, 128, held).Cause, Device_Cause::Line_Lost);
}

TEST_F(Session_Transfers, A_Stop_Request_Ends_A_Waiting_Transfer_At_Once)
{
    Device_Sim_Options options;
    options.Silent_After = 1;
    Start(options); // the product's 11 s acknowledge wait
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        session_->Request_Stop();
    });
    const auto started = Clock::now();
    const Device_Outcome outcome = session_->Write_Section(1, Random_Bytes(512, 13));
    stopper.join();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(outcome.Cause, Device_Cause::Interrupted) << Text(outcome);
    EXPECT_TRUE(outcome.Reached_Device);
    QByteArray held;
    EXPECT_EQ(session_->Read_Section(1, 128, held).Cause, Device_Cause::Interrupted)
        << "a stopped session starts nothing new";
    EXPECT_EQ(Requests('W').size(), 2u);
    EXPECT_TRUE(Requests('R').empty());
}

TEST_F(Session_Transfers, A_Part_Read_Back_Names_The_First_Address_That_Differs)
{
    Device_Sim_Options options;
    options.Corrupt_Byte = Section1 + 130;
    Start(options);
    Device_Content content;
    content.Bank_Table = Random_Bytes(300, 12);
    content.Firmware = Random_Bytes(1000, 15);
    std::vector<int> percents;
    const Progress_Sink progress = [&](int percent) { percents.push_back(percent); };

    const Device_Outcome firmware = session_->Write_Part(Device_Part::Firmware, content, true, progress);
    ASSERT_TRUE(firmware.Ok()) << Text(firmware);
    EXPECT_EQ(sim_->Section(0).left(1000), content.Firmware);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_NE(std::find(percents.begin(), percents.end(), 50), percents.end()) << "the write ends halfway";

    const Device_Outcome bank = session_->Write_Part(Device_Part::Configuration, content, true, {});
    EXPECT_EQ(bank.Cause, Device_Cause::Read_Back_Differs);
    EXPECT_TRUE(bank.Detail.contains("0x24082")) << Text(bank);
    EXPECT_TRUE(bank.Reached_Device);

    Device_Content held;
    ASSERT_TRUE(session_->Read_Part(Device_Part::Configuration, content, held, {}).Ok());
    EXPECT_EQ(held.Bank_Table.size(), 300);
    EXPECT_EQ(held.Bank_Table.left(130), content.Bank_Table.left(130));
    EXPECT_EQ(held.Bank_Table[130], static_cast<char>(content.Bank_Table[130] ^ 0xFF));
    EXPECT_TRUE(held.Firmware.isEmpty()) << "only the part asked for is read";
    EXPECT_EQ(Requests('W').size(), 8u + 3u) << "a part without a write problem is written once";
}

TEST(Serial_Session_Open, The_Errno_Of_An_Open_Names_Its_Cause)
{
    const struct
    {
        int err;
        Device_Cause cause;
    } cases[] = {
        {EACCES, Device_Cause::Permission},   {EPERM, Device_Cause::Permission},
        {ENOENT, Device_Cause::Port_Missing}, {ENOTTY, Device_Cause::Port_Missing},
        {ENXIO, Device_Cause::Port_Missing},  {ENODEV, Device_Cause::Port_Missing},
        {EBUSY, Device_Cause::Busy},          {EWOULDBLOCK, Device_Cause::Busy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Open_Failure_Cause(c.err), c.cause) << c.err;
}

TEST(Serial_Session_Open, Ports_That_Cannot_Be_Opened_Are_Told_Apart)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain-file"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    Device_Sim_Runner sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    Serial_Device_Session holder(sim.Port_Path());
    ASSERT_TRUE(holder.Open().Ok());

    const struct
    {
        const char* name;
        QString path;
        Device_Cause cause;
        int err;
        const char* detail; // the port's problem in the user's words
    } cases[] = {
        {"no such port", dir.filePath("no-such-port"), Device_Cause::Port_Missing, ENOENT, "does not exist"},
        {"not a serial port", plain.fileName(), Device_Cause::Port_Missing, ENOTTY, "is not a serial port"},
        {"held by another session", sim.Port_Path(), Device_Cause::Busy, EBUSY, "is in use"},
    };
    for (const auto& c : cases) {
        Serial_Device_Session session(c.path, Quick_Timing());
        const Device_Outcome opened = session.Open();
        EXPECT_EQ(opened.Cause, c.cause) << c.name << ": " << Text(opened);
        EXPECT_EQ(session.Open_Errno(), c.err) << c.name;
        EXPECT_TRUE(opened.Detail.startsWith(c.path) && opened.Detail.contains(c.detail)) << Text(opened);
        EXPECT_FALSE(opened.Reached_Device);
        QByteArray held;
        EXPECT_EQ(session.Read_Section(1, 128, held).Cause, Device_Cause::Port_Missing)
            << c.name << ": a session whose port did not open moves nothing";
    }
    EXPECT_TRUE(sim.Exchanges().empty());
}

// A port the user may not open: run as an unprivileged user in a child
// process, since the superuser opens any file.
TEST(Serial_Session_Open, A_Port_The_User_May_Not_Open_Is_A_Permission_Problem)
{
    QTemporaryDir dir;
    QFile port(dir.filePath("ttyLOCKED"));
    ASSERT_TRUE(port.open(QIODevice::WriteOnly));
    port.close();
    ASSERT_TRUE(port.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const bool root = geteuid() == 0;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        if (!root && access(port.fileName().toLocal8Bit().constData(), R_OK | W_OK) == 0)
            _exit(101);
        Serial_Device_Session session(port.fileName());
        const Device_Outcome opened = session.Open();
        _exit(opened.Cause == Device_Cause::Permission && session.Open_Errno() == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 100)
        GTEST_SKIP() << "no unprivileged user to open the port as";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the open did not end as a permission problem";
}
