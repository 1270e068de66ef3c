// Exchanges over a real pseudo-terminal: the test plays the device on the
// master side, the link under test opens the other side as its port.
#include "Boot_Link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Boot_Frames;

namespace {

// The verdict, or "failed: <message>" when the port itself failed.
std::string Outcome(const Result<Reply_Verdict>& r)
{
    if (!r)
        return "failed: " + r.Error_Message().toStdString();
    switch (r.Value()) {
    case Reply_Verdict::Good:
        return "good";
    case Reply_Verdict::Bad:
        return "bad";
    case Reply_Verdict::Missing:
        return "missing";
    }
    return "?";
}

Link_Timing Short_Timing()
{
    Link_Timing t;
    t.Ack_Silence_Ms = 1000;
    t.Data_Reply_Ms = 200;
    return t;
}

class Pty_Link : public ::testing::Test
{
protected:
    void SetUp() override
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        path_ = ptsname(master_);
        const Result<> opened = link_.init_SER(path_);
        ASSERT_TRUE(opened.Is_Ok()) << opened.Error_Message().toStdString();
    }
    void TearDown() override
    {
        if (master_ >= 0)
            close(master_);
    }

    void Device_Sends(const std::string& bytes)
    {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // Let the terminal hand the bytes to the other side before the link looks.
        size_t waiting = 0;
        for (int i = 0; i < 200 && waiting < bytes.size(); ++i) {
            link_.Port().Waiting(waiting);
            if (waiting < bytes.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string Device_Receives(size_t n)
    {
        std::string got;
        while (got.size() < n) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                break;
            char buf[512];
            const ssize_t r = read(master_, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0)
                break;
            got.append(buf, static_cast<size_t>(r));
        }
        return got;
    }

    size_t Waiting()
    {
        size_t n = 0;
        link_.Port().Waiting(n);
        return n;
    }

    static std::string Reply_Of_Fill(uint8_t value)
    {
        static const char d[] = "0123456789ABCDEF";
        std::string hex;
        for (int i = 0; i < Block_Size; ++i)
            hex += {d[value >> 4], d[value & 15]};
        return hex + "00"; // an even count of equal bytes cancels
    }

    int master_ = -1;
    std::string path_;
    Boot_Link link_{Short_Timing()};
};

} // namespace

TEST_F(Pty_Link, A_Second_Open_Of_The_Port_Is_Refused)
{
    Serial_Port second;
    EXPECT_EQ(second.Open(path_), EBUSY);
    link_.Port().Close();
    EXPECT_EQ(second.Open(path_), 0) << "the port is free again once the first user has closed it";
}

TEST(Serial_Port, A_Missing_Device_Reports_Its_Errno)
{
    Serial_Port port;
    EXPECT_EQ(port.Open("/nonexistent/ttyUSB9"), ENOENT);
    EXPECT_FALSE(port.Is_Open());
    EXPECT_EQ(Boot_Link::Device_Path("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(Boot_Link::Device_Path("/tmp/x/ttySIM"), "/tmp/x/ttySIM");
}

// What waits on the line before a request is taken in and looked at: a
// tail or noise is let go, a whole reply is reported as one too many.
TEST_F(Pty_Link, Leftovers_Are_Taken_In_Before_A_Request_And_Replies_Collected)
{
    Device_Sends("late bytes of an earlier reply");
    ASSERT_TRUE(link_.send_command(0, 0x24000, Block_Size, Command_Read).Is_Ok());
    EXPECT_TRUE(link_.Take_Extra_Reply()) << "a whole reply was waiting before the request";
    EXPECT_EQ(Device_Receives(Read_Request_Size), "00024000030080\r");
    Device_Sends(Reply_Of_Fill(0x3C));
    ASSERT_EQ(Outcome(link_.read_data()), "good");
    EXPECT_EQ(link_.buf_count, Block_Size);
    for (uint8_t b : link_.buf_rd)
        ASSERT_EQ(b, 0x3C);

    std::fill(std::begin(link_.buf_rd), std::end(link_.buf_rd), 0xA5);
    Device_Sends("\r\n> ");
    ASSERT_TRUE(link_.send_data(0, 0x04080, Block_Size, Command_Write).Is_Ok());
    EXPECT_FALSE(link_.Take_Extra_Reply()) << "a prompt is no reply";
    const std::string request = Device_Receives(Write_Request_Size);
    EXPECT_EQ(request.substr(0, 14), "00004080020080");
    EXPECT_EQ(request.substr(14, 4), "A5A5");
    Device_Sends("00 O.K.");
    EXPECT_EQ(Outcome(link_.wait_ok()), "good");
    EXPECT_FALSE(link_.Take_Extra_Reply());
}

// "O.K." at offset 3 or later, whatever stands in front and whatever
// follows. A reply without it is a refusal once it is as long as an
// acknowledge and the line has gone quiet; a shorter one is missing.
TEST_F(Pty_Link, Acknowledges_Are_Judged_By_O_K_At_Offset_3_Or_Later)
{
    const struct
    {
        const char* reply;
        const char* verdict;
        bool extra; // one reply too many came with it, or before the next request
    } cases[] = {
        {"xxxO.K.", "good", false},       {"\r\n O.K.", "good", false}, {"\n\r\nO.K.", "good", false},
        {"00 O.K.\r\n> ", "good", false}, // a prompt after the acknowledge
        {"\r\n> 00 O.K.", "good", false}, // the previous acknowledge's prompt, come late
        {"00 O.K.00 O.K.", "good", true}, // one acknowledge twice
        {"00 ERR.00 O.K.", "good", true}, // a refusal in front: it may be another request's
        {"O.K.xyz", "bad", false},        {"00 ERR.", "bad", false},    {"ERRBAD.", "bad", false},
        {"O.K.", "missing", false},                               // four characters are no acknowledge yet
        {"\r\nO.K.", "missing", false},   {"", "missing", false}, // silence: a late acknowledge may still
                                                                  // come
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ASSERT_TRUE(link_.send_data(0, 0x24000, Block_Size, Command_Write).Is_Ok());
        (void)link_.Take_Extra_Reply();
        Device_Receives(Write_Request_Size);
        if (*c.reply)
            Device_Sends(c.reply);
        EXPECT_EQ(Outcome(link_.wait_ok()), c.verdict);
        const Result<Settled> after = link_.Settle(20);
        ASSERT_TRUE(after.Is_Ok());
        EXPECT_EQ(link_.Take_Extra_Reply() || after.Value().Held_Reply, c.extra);
    }
}

// The late line end of the previous acknowledge may come well before this
// one (while the request is still on its way): alone it is no reply.
TEST_F(Pty_Link, A_Line_End_Long_Before_The_Acknowledge_Is_Not_A_Reply)
{
    ASSERT_TRUE(link_.send_data(0, 0x24000, Block_Size, Command_Write).Is_Ok());
    Device_Receives(Write_Request_Size);
    std::thread device([this] {
        (void)!write(master_, "\r\n", 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        (void)!write(master_, "00 O.K.", 7);
    });
    EXPECT_EQ(Outcome(link_.wait_ok()), "good");
    device.join();
}

TEST_F(Pty_Link, A_Reply_Of_257_Characters_Fails_And_Is_Discarded)
{
    ASSERT_TRUE(link_.send_command(0, 0x24000, Block_Size, Command_Read).Is_Ok());
    Device_Sends(Reply_Of_Fill(0x00).substr(1));
    EXPECT_EQ(Outcome(link_.read_data()), "missing");
    EXPECT_EQ(Waiting(), 0u);
}

// Stray characters before a data reply are skipped: the reply is complete
// once its own 256 data digits and 2 checksum digits are in, never before.
TEST_F(Pty_Link, Bytes_In_Front_Of_A_Data_Reply_Never_Shorten_It)
{
    const std::string reply = Reply_Of_Fill(0x00);
    const struct
    {
        const char* name;
        std::string sent;
        const char* verdict;
    } cases[] = {
        {"stray characters, then the whole reply", "~?" + reply, "good"},
        {"late line end, then the whole reply", "\r\n" + reply, "good"},
        {"stray bytes, 258 characters", "~~" + reply.substr(0, 256), "missing"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(link_.send_command(0, 0x24000, Block_Size, Command_Read).Is_Ok());
        Device_Receives(Read_Request_Size);
        Device_Sends(c.sent);
        EXPECT_EQ(Outcome(link_.read_data()), c.verdict) << c.name;
        EXPECT_EQ(link_.buf_count, std::string(c.verdict) == "good" ? Block_Size : 0) << c.name;
    }
}

TEST_F(Pty_Link, An_Adapter_That_Disappears_Is_Reported_As_Gone)
{
    ASSERT_TRUE(link_.send_command(0, 0x24000, Block_Size, Command_Read).Is_Ok());
    Device_Receives(Read_Request_Size);
    close(master_);
    master_ = -1;
    EXPECT_EQ(Outcome(link_.read_data()).rfind("failed: serial adapter gone", 0), 0u);
    EXPECT_EQ(Outcome(link_.wait_ok()).rfind("failed: serial adapter gone", 0), 0u);
    EXPECT_FALSE(link_.send_command(0, 0x24000, Block_Size, Command_Read).Is_Ok());
}

// Noise that never pauses would keep a quiet-line rule waiting for ever.
// The wait ends with no acknowledge: "missing" when the noise never paused,
// "bad" when a loaded machine held the noise thread back for a quiet time.
TEST_F(Pty_Link, An_Acknowledge_That_Never_Goes_Quiet_Fails)
{
    ASSERT_TRUE(link_.send_data(0, 0x24000, Block_Size, Command_Write).Is_Ok());
    Device_Receives(Write_Request_Size);
    std::atomic<bool> done{false};
    std::thread noise([&] {
        while (!done.load()) {
            (void)!write(master_, "~", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string outcome = Outcome(link_.wait_ok());
    const auto waited = std::chrono::steady_clock::now() - start;
    done = true;
    noise.join();
    EXPECT_TRUE(outcome == "missing" || outcome == "bad") << outcome;
    EXPECT_LT(waited, std::chrono::seconds(30)); // bounded by the acknowledge wait, not by the noise
}

// A USB adapter hands bytes over in chunks up to 16 ms apart, a loaded
// machine later still: an acknowledge is judged on what came however it
// came, never on the first piece alone.
TEST_F(Pty_Link, An_Acknowledge_In_Pieces_Is_Judged_Whole)
{
    const struct
    {
        const char* first;
        const char* second;
        int gap_ms;
        const char* verdict;
    } cases[] = {
        {"00 ", "O.K.", 15, "good"}, {"00 ", "O.K.", 60, "good"}, {"\r\n00 O", ".K.", 30, "good"},
        {"ERR", "BAD.", 15, "bad"},  {"ERR", "BAD.", 60, "bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " | " << c.gap_ms << " ms | " << c.second);
        ASSERT_TRUE(link_.send_data(0, 0x24000, Block_Size, Command_Write).Is_Ok());
        Device_Receives(Write_Request_Size);
        std::thread device([&] {
            (void)!write(master_, c.first, strlen(c.first));
            std::this_thread::sleep_for(std::chrono::milliseconds(c.gap_ms));
            (void)!write(master_, c.second, strlen(c.second));
        });
        EXPECT_EQ(Outcome(link_.wait_ok()), c.verdict);
        device.join();
        EXPECT_EQ(link_.Settle(20).Value().Bytes, 0u) << "the acknowledge was not taken whole";
    }
}

// The quiet before a repeat is counted from the last byte received: a reply
// cut short early costs its wait and little more. With nothing received at
// all, the whole quiet follows the wait, as a late reply may still come; and
// a reply that comes while the line settles is reported with its delay.
TEST_F(Pty_Link, The_Quiet_Before_A_Repeat_Counts_From_The_Last_Byte)
{
    using Clock = std::chrono::steady_clock;
    const auto ms_since = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    };
    ASSERT_TRUE(link_.send_command(0, 0x24000, Block_Size, Command_Read).Is_Ok());
    Device_Receives(Read_Request_Size);
    Device_Sends(Reply_Of_Fill(0x11).substr(0, 100));
    ASSERT_EQ(Outcome(link_.read_data()), "missing");
    auto start = Clock::now();
    Result<Settled> settled = link_.Settle(600);
    ASSERT_TRUE(settled.Is_Ok());
    EXPECT_LT(ms_since(start), 550) << "the quiet was counted from the time-out";

    ASSERT_TRUE(link_.send_data(0, 0x24000, Block_Size, Command_Write).Is_Ok());
    Device_Receives(Write_Request_Size);
    ASSERT_EQ(Outcome(link_.wait_ok()), "missing");
    start = Clock::now();
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        (void)!write(master_, "00 O.K.", 7);
    });
    settled = link_.Settle(300);
    late.join();
    ASSERT_TRUE(settled.Is_Ok());
    EXPECT_GE(ms_since(start), 440) << "the quiet must follow the late reply";
    EXPECT_EQ(settled.Value().Bytes, 7u);
    EXPECT_GE(settled.Value().Reply_After_Ms, Short_Timing().Ack_Silence_Ms + 150);
}

// Taking in the leftovers before a request must never reach a request the
// device has not read yet. On a pseudo-terminal an output flush does exactly
// that: the bytes written but not yet handed to the far end are dropped,
// and under load that is a request that was "sent". The machine is loaded
// on purpose here, so that the pseudo-terminal's hand-over is late now and then.
TEST_F(Pty_Link, Requests_Are_Never_Lost_Before_The_Device_Reads_Them)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&] {
            while (!done.load())
                ;
        });
    std::string received;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(link_.send_command(0, 0x24000, Block_Size, Command_Read).Is_Ok());
        ASSERT_TRUE(link_.send_command(0, 0x24080, Block_Size, Command_Read).Is_Ok());
        received = Device_Receives(2 * Read_Request_Size);
        if (received != "00024000030080\r00024080030080\r")
            break;
    }
    done = true;
    for (auto& t : load)
        t.join();
    EXPECT_EQ(received, "00024000030080\r00024080030080\r")
        << "a request was thrown away before the next one";
}
