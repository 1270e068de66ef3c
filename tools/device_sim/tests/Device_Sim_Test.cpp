// The simulated device's command line and its life cycle: what other tests
// rely on when they start it.
#include "Device_Sim_Runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

struct Run_Result
{
    int exit_code;
    QString out, err;
};

// Runs the program to its end and collects what it printed. It suits only command lines that end
// by themselves, since nothing here sends a signal; the wait is limited to 10 seconds.
Run_Result Run_Sim(const QStringList& args)
{
    QProcess p;
    p.start(Device_Sim_Runner::Program_Path(), args);
    p.waitForFinished(10000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Device_Sim, Bad_Command_Lines_Are_Refused)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath("regular.txt");
    QFile f(regular);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    QFile big(dir.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Section 1 runs from 0x24000 to 0x27FFF, which is 16384 bytes, so this file is too large by
    // exactly one.
    big.write(QByteArray(16385, 0));
    big.close();

    // Exit code 2 is expected where the command line itself is refused, and 1 where it parses but
    // the link or the image makes the start fail.
    const struct
    {
        const char* name;
        QStringList args;
        int exit_code;
    } cases[] = {
        {"no link", {}, 2},
        {"unknown option", {"--link", dir.filePath("tty"), "--frobnicate"}, 2},
        {"fault number 0", {"--link", dir.filePath("tty"), "--drop-ack", "0"}, 2},
        {"fill not hex", {"--link", dir.filePath("tty"), "--fill", "XY"}, 2},
        {"late time not a number",
         {"--link", dir.filePath("tty"), "--late-reply", "2", "--late-ms", "abc"},
         2},
        {"negative line end delay", {"--link", dir.filePath("tty"), "--ack-tail-ms", "-1"}, 2},
        {"unknown escape in a text", {"--link", dir.filePath("tty"), "--ack-prefix", "\\q"}, 2},
        {"escape cut short", {"--link", dir.filePath("tty"), "--stray-text", "\\x4"}, 2},
        {"link over a regular file", {"--link", regular}, 1},
        {"image larger than its section", {"--link", dir.filePath("tty"), "--load1", big.fileName()}, 1},
    };
    for (const auto& c : cases) {
        const Run_Result r = Run_Sim(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1)
            << c.name << ": one line, not the whole help: " << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("device-sim: ")) << c.name;
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
    // The file that stood in the way of the link must keep its content, and none of the failed
    // starts may leave a link behind.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("tty")));
}

TEST(Device_Sim, Help_And_Version_Go_To_Standard_Output)
{
    const Run_Result help = Run_Sim({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.contains("--late-reply")) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty());
    const Run_Result version = Run_Sim({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    // The pattern is anchored at both ends, so the version line has to be the whole output.
    EXPECT_TRUE(QRegularExpression("^device-sim \\d+\\.\\d+\\n$").match(version.out).hasMatch())
        << version.out.toStdString();
}

TEST(Device_Sim, Loaded_Images_Are_Dumped_And_The_Link_Goes_With_The_Program)
{
    Device_Sim_Options options;
    // These 13 bytes take offsets 0 to 12, so offset 13 checked below is the first one left at the
    // fill value.
    options.Section1 = QByteArray("configuration");
    options.Fill = 0x00;
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    EXPECT_TRUE(QFileInfo(sim.Port_Path()).isSymLink());
    const QByteArray s1 = sim.Section(1);
    ASSERT_EQ(s1.size(), 16384);
    EXPECT_TRUE(s1.startsWith("configuration"));
    EXPECT_EQ(s1.at(13), '\0');
    // Section 0 was given no file, so all of 0x04000 to 0x23FFF, 131072 bytes, is fill.
    EXPECT_EQ(sim.Section(0), QByteArray(131072, 0)) << "a second dump works as well";
    sim.Stop();
    // isSymLink() looks at the link itself. exists() would follow it and also be false for a link
    // left dangling after the terminal is gone.
    EXPECT_FALSE(QFileInfo(sim.Port_Path()).isSymLink());
}

namespace {

using Clock = std::chrono::steady_clock;

// The updater's side of the line, reduced to raw bytes and their arrival times.
class Raw_Port
{
public:
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    explicit Raw_Port(const QString& path) : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY))
    {
        termios tio{};
        if (fd_ >= 0 && tcgetattr(fd_, &tio) == 0) {
            // Raw mode is needed to see the exact bytes. A terminal's usual settings would turn CR
            // into LF, hold input back until a line ends, and echo the device's replies to it as
            // if they were requests.
            cfmakeraw(&tio);
            tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    ~Raw_Port()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Is_Open() const { return fd_ >= 0; }
    void Send(const std::string& bytes)
    {
        // A failed ASSERT only leaves Send(), so the test itself carries on after it.
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Reads until `wanted` has arrived in full or timeout_ms passes.
    std::string Receive(const std::string& wanted, int timeout_ms)
    {
        std::string got;
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        // Searches all that has come so far, because a reply may arrive split over several reads.
        // The result can hold more than wanted if extra bytes came in the same read, which the
        // exact comparisons in the tests then show.
        while (got.find(wanted) == std::string::npos && Clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            // Waits in short slices so that the deadline is checked again about every 20 ms even
            // on a quiet line.
            if (::poll(&p, 1, 20) > 0) {
                char buf[512];
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, size_t(n));
            }
        }
        return got;
    }

private:
    int fd_;
};

// Builds a write request for one block, whose 256 digits stand for 128 zero bytes. The address
// must fit in six hex digits: 0x24000 gives "00024000020080", 14 characters, which with the
// terminating zero fit the 16-byte header.
std::string Write_Request(uint32_t address)
{
    char header[16];
    std::snprintf(header, sizeof header, "00%06X020080", address);
    return header + std::string(256, '0') + "00\r";
}

} // namespace

// The two faults of a slow line, seen from the updater's side: the line end
// of an acknowledge arriving on its own after a delay, and a reply held back
// while the requests that follow it wait their turn. Only lower bounds of
// time are checked: the device may be late, never early.
TEST(Device_Sim, A_Trailing_Line_End_And_A_Late_Reply_Come_In_Order)
{
    Device_Sim_Options options;
    options.Ack_Tail_Ms = 50;
    options.Late_Reply = {2};
    options.Late_Ms = 300;
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    Raw_Port port(sim.Port_Path());
    ASSERT_TRUE(port.Is_Open());

    // The clock is read before sending, so the time measured includes the full delay of the
    // device.
    auto start = Clock::now();
    port.Send(Write_Request(0x24000));
    // Receive() returns as soon as the acknowledge is complete, so a line end sent along with it
    // would show up here as extra bytes.
    EXPECT_EQ(port.Receive("00 O.K.", 5000), "00 O.K.") << "the acknowledge comes alone";
    EXPECT_EQ(port.Receive("\r\n", 5000), "\r\n");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));

    start = Clock::now();
    port.Send(Write_Request(0x24080)); // request 2: answered late
    port.Send(Write_Request(0x24100)); // request 3 waits for it
    // Both replies are awaited together: request 3 can only be answered after the late reply to
    // request 2, so the 300 ms bound below covers the pair.
    EXPECT_EQ(port.Receive("00 O.K.\r\n00 O.K.\r\n", 5000), "00 O.K.\r\n00 O.K.\r\n");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    const auto log = sim.Exchanges();
    ASSERT_EQ(log.size(), 3u);
    // The log starts at index 0, so entry 1 is request 2, the one held back.
    EXPECT_EQ(log[1].Outcome, "stored late");
    // The three blocks at 0x24000, 0x24080 and 0x24100 adjoin, 3 * 128 = 384 bytes, and all must
    // be stored, the late one included.
    EXPECT_EQ(sim.Section(1).left(384), QByteArray(384, 0));
}

// What the device puts on the line around its acknowledges, byte for byte,
// and what its log says of each request.
TEST(Device_Sim, The_Faults_Around_An_Acknowledge_Reach_The_Line)
{
    // Each case changes fresh default options, sends its number of writes, and states the exact
    // bytes expected on the line and the log's outcome for the last request.
    const struct
    {
        const char* name;
        std::function<void(Device_Sim_Options&)> set;
        int writes;
        std::string line;
        QString last_outcome;
    } cases[] = {
        {"prefix", [](Device_Sim_Options& o) { o.Ack_Prefix = QByteArray("\r\n "); }, 1, "\r\n O.K.",
         "stored"},
        {"suffix with it", [](Device_Sim_Options& o) { o.Ack_Suffix = ">"; }, 1, "00 O.K.>", "stored"},
        {"suffix later",
         [](Device_Sim_Options& o) {
             o.Ack_Suffix = "\r\n> ";
             o.Ack_Tail_Ms = 3;
         },
         1, "00 O.K.\r\n> ", "stored"},
        {"every acknowledge twice",
         [](Device_Sim_Options& o) {
             o.Dup_Ack_Every = 1;
             // Must stay well under the 300 ms that the loop below listens, or the copy would be
             // missed.
             o.Dup_Ms = 30;
         },
         1, "00 O.K.00 O.K.", "stored duplicate"},
        {"every 2nd acknowledge dropped", [](Device_Sim_Options& o) { o.Drop_Ack_Every = 2; }, 2, "00 O.K.",
         "stored no-reply"},
        {"silent from the start", [](Device_Sim_Options& o) { o.Silent = true; }, 1, "", "silent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device_Sim_Options options;
        c.set(options);
        Device_Sim_Runner sim(options);
        ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
        Raw_Port port(sim.Port_Path());
        ASSERT_TRUE(port.Is_Open());
        // Each write goes to the next 128-byte block, so a second one lands at 0x24080. They are
        // sent without waiting for replies, as some cases never give one.
        for (int i = 0; i < c.writes; ++i)
            port.Send(Write_Request(0x24000 + 128 * static_cast<uint32_t>(i)));
        // Whatever more than the expected bytes comes within the wait shows.
        EXPECT_EQ(port.Receive(c.line + "(nothing more)", 300), c.line);
        const auto log = sim.Exchanges();
        // Requests are logged even when no reply is sent, so the count matches in the silent case
        // too.
        ASSERT_EQ(log.size(), static_cast<size_t>(c.writes));
        EXPECT_EQ(log.back().Outcome, c.last_outcome);
        // A silent device takes nothing in; any other stores the write whatever its reply.
        const bool silent = c.last_outcome == "silent";
        // Only the first block is compared. The requests carry zeros, so 0xFF here is the
        // untouched fill of a device that stored nothing.
        EXPECT_EQ(sim.Section(1).left(128), QByteArray(128, silent ? '\xFF' : '\0'));
    }
}
