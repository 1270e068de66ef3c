/*
 * Plays a serial device on the master end of a pseudo-terminal. After Open succeeds, the caller
 * runs On_Readable when input arrives and On_Timer when Ms_To_Next_Due has run out. Bytes gather
 * in Input until a CR completes a request; Answer then applies it to the memory, picks the faults
 * and sends the reply at once or leaves it for On_Timer. While a reply is held back or the device
 * is stalled, later requests wait unanswered. Pacing and programming delays sleep on the calling
 * thread.
 */
#include "Serial_Boot_Device.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int Block_Size = Memory_Map::Block_Size;
const std::string Ack_Ok = "O.K.";               // after the prefix ("00 " by default)
const std::string Refuse_Text = "00 ERR.";       // any request the device does not carry out
const std::string Refuse_Write_Text = "ERRBAD."; // a write refused on purpose (--refuse-write)
constexpr size_t Split_Ack_At = 3;               // "00 " then "O.K."
// 10 bits a byte at 115200 baud.
constexpr std::chrono::nanoseconds Byte_Time{1000000000LL * 10 / 115200};
// Paced output goes out in small bursts rather than byte by byte.
constexpr int Paced_Burst = 6;

const char Hex[] = "0123456789ABCDEF";

// Uppercase hexadecimal field, or -1.
long Field(const std::string& frame, size_t at, size_t digits)
{
    // A frame that ends too early yields -1 instead of being read past its end.
    if (at + digits > frame.size())
        return -1;
    long value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        const char c = frame[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return -1;
        // Each digit shifts the earlier ones up: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + d;
    }
    return value;
}

std::string Hex_Byte(uint8_t b)
{
    return {Hex[b >> 4], Hex[b & 0xF]};
}

void Sleep_Until(std::chrono::steady_clock::time_point t)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // The deadline is absolute, so starting again after a signal does not lengthen the wait.
    // clock_nanosleep returns its error instead of setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

QString Errno_Text()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void Make_Raw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tcsetattr(fd, TCSANOW, &tio);
}

} // namespace

// Both arguments are kept by reference and must outlive the device.
Serial_Boot_Device::Serial_Boot_Device(const Serial_Sim_Options& options, Sim_Memory& memory)
    : Options(options), Memory(memory)
{}

Serial_Boot_Device::~Serial_Boot_Device()
{
    Hang_Up();
    if (Log_File)
        std::fclose(Log_File);
}

// On failure, whatever was already opened stays in the members, and the destructor closes it.
Result<> Serial_Boot_Device::Open()
{
    if (!Options.Log.empty() && !(Log_File = std::fopen(Options.Log.c_str(), "w")))
        return Fail(
            QStringLiteral("cannot write %1: %2").arg(QString::fromStdString(Options.Log), Errno_Text()));
    Master_Fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Master_Fd < 0 || grantpt(Master_Fd) != 0 || unlockpt(Master_Fd) != 0)
        return Fail("cannot create a pseudo-terminal: " + Errno_Text());
    const char* slave = ptsname(Master_Fd);
    Slave_Fd = slave ? ::open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (Slave_Fd < 0)
        return Fail("cannot open the pseudo-terminal: " + Errno_Text());
    // Raw from the start: a CR must reach the updater as 0x0D, never as a newline.
    Make_Raw(Slave_Fd);
    // Non-blocking, so that the read loop in On_Readable ends when the line is empty and Send_Now
    // can limit its wait for a full one.
    fcntl(Master_Fd, F_SETFL, fcntl(Master_Fd, F_GETFL) | O_NONBLOCK);
    // The link comes last, so its name appears only once the terminal is ready for use.
    return Make_Link(slave);
}

// An existing symbolic link is replaced; anything else at the path is kept.
Result<> Serial_Boot_Device::Make_Link(const char* target)
{
    const QString link = QString::fromStdString(Options.Link);
    struct stat st
    {};
    if (lstat(Options.Link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            return Fail(link + " exists and is not a symbolic link");
        ::unlink(Options.Link.c_str());
    }
    if (symlink(target, Options.Link.c_str()) != 0)
        return Fail("cannot create " + link + ": " + Errno_Text());
    return {};
}

// The destructor does not call this, so the owner has to do it before leaving.
void Serial_Boot_Device::Remove_Link()
{
    struct stat st
    {};
    if (lstat(Options.Link.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(Options.Link.c_str());
}

// Closing the master is what an unplugged adapter looks like to the updater.
void Serial_Boot_Device::Hang_Up()
{
    if (Master_Fd >= 0)
        ::close(Master_Fd);
    if (Slave_Fd >= 0)
        ::close(Slave_Fd);
    // With -1 a second call does nothing, Fd reports the closed line, waiting requests are no
    // longer answered and Send_Now discards its bytes.
    Master_Fd = Slave_Fd = -1;
}

void Serial_Boot_Device::On_Readable()
{
    // Unread bytes stay in the terminal until On_Timer ends the stall and calls this again.
    if (Stalled)
        return;
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(Master_Fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        // The bytes arrive here at once, so In_Clock tracks when a real line would have delivered
        // them. At about 86.8 µs a byte, 100 bytes on an idle line move it 8.68 ms past now; a
        // chunk that follows while it is still ahead adds to it.
        if (Options.Pace)
            In_Clock = std::max(In_Clock, Clock::now()) + Byte_Time * n;
        Input.append(chunk, static_cast<size_t>(n));
    }
    Answer_Waiting_Requests();
}

void Serial_Boot_Device::Answer_Waiting_Requests()
{
    size_t end;
    // The conditions are tested again for each request, because Answer itself can hang up, start a
    // stall or hold back a reply.
    while (Master_Fd >= 0 && !Late_Pending && !Stalled && (end = Input.find('\r')) != std::string::npos) {
        const std::string frame = Input.substr(0, end);
        Input.erase(0, end + 1);
        // The device answers once the whole request has come down the line;
        // a piece due meanwhile goes out while the request comes in.
        while (Options.Pace && !Pieces.empty() && Pieces.front().Due < In_Clock) {
            Sleep_Until(Pieces.front().Due);
            Send_Due_Pieces(Pieces.front().Due);
        }
        if (Options.Pace)
            Sleep_Until(In_Clock);
        Answer(frame);
    }
}

Serial_Boot_Device::Request_Faults Serial_Boot_Device::Faults_Of(int request, char kind, int write_number,
                                                                 int read_number) const
{
    // The counts start at 1, so with n = 3 the 3rd, 6th and 9th are hit. A count of 0, passed for
    // a request of the other kind, or an n of 0 never hits.
    const auto every = [](int n, int count) { return n > 0 && count > 0 && count % n == 0; };
    Request_Faults f;
    f.Drop =
        Options.Drop_Reply.count(request) || (kind == 'W' && every(Options.Drop_Ack_Every, write_number));
    f.Cut = Options.Cut_Reply.count(request) || (kind == 'R' && every(Options.Cut_Read_Every, read_number));
    // Counted over all requests, whereas the other periodic faults here count reads or writes
    // alone.
    f.Stray = Options.Stray.count(request) || every(Options.Stray_Every, request);
    f.Bad =
        Options.Bad_Checksum.count(request) || (kind == 'R' && every(Options.Bad_Read_Every, read_number));
    f.Duplicate = Options.Dup_Reply.count(request) > 0;
    f.Stale = Options.Stale_Reply.count(request) > 0;
    return f;
}

void Serial_Boot_Device::Answer(const std::string& frame)
{
    const int request = ++Requests;
    // The fields are two digits that must be 00, six of address, two of command and four of
    // length: "00001000030010" asks to read 0x10 bytes at 0x001000. A write adds its data and a
    // checksum.
    const long tipo = Field(frame, 0, 2), address = Field(frame, 2, 6);
    const long command = Field(frame, 8, 2), length = Field(frame, 10, 4);
    const char kind = command == 2 ? 'W' : command == 3 ? 'R' : '?';
    // Used for the log only; an unreadable address shows as 000000.
    const uint32_t where = address < 0 ? 0 : static_cast<uint32_t>(address);
    const int write_number = kind == 'W' ? ++Writes : 0;
    const int read_number = kind == 'R' ? ++Reads : 0;
    // The request that starts the stall is still answered; the ones after it wait.
    if (Options.Stall_After > 0 && request == Options.Stall_After) {
        Stalled = true;
        Stall_Until = Clock::now() + std::chrono::milliseconds(Options.Stall_Ms);
    }
    // Silent requests return before the memory is touched, so their writes are not stored. A value
    // of 0 silences the device from the first request, a negative one never.
    if (Options.Silent_After >= 0 && request > Options.Silent_After)
        return Log(request, kind, where, "silent");
    Request_Faults faults = Faults_Of(request, kind, write_number, read_number);
    const char* outcome = "refused";
    std::string reply = Refuse_Text;
    const bool framed = tipo == 0 && address >= 0 && length > 0 && length <= Block_Size;
    if (Options.Refuse_Write.count(write_number))
        outcome = "refused-on-purpose", reply = Refuse_Write_Text;
    else if (framed && kind == 'W' && frame.size() == 16 + 2 * static_cast<size_t>(length))
        reply = Answer_Write(frame, static_cast<uint32_t>(address), static_cast<int>(length), faults.Bad,
                             outcome);
    else if (framed && kind == 'R' && frame.size() == 14)
        reply = Answer_Read(static_cast<uint32_t>(address), static_cast<int>(length), faults.Bad, outcome);
    // The outcome is both the log word and the result: the texts "stored" and "sent" must match
    // those set in Answer_Write and Answer_Read.
    const bool acknowledge = kind == 'W' && std::string(outcome) == "stored";
    std::string words;
    for (const auto& [hit, word] :
         {std::pair{faults.Drop, " no-reply"}, std::pair{faults.Cut, " cut"},
          std::pair{faults.Stray, " stray"}, std::pair{Options.Late_Reply.count(request) > 0, " late"},
          std::pair{Options.Split_Ack_Ms >= 0 && kind == 'W', " split"},
          std::pair{Options.Stall_After > 0 && request == Options.Stall_After, " stall"},
          std::pair{faults.Duplicate, " duplicate"}, std::pair{faults.Stale, " stale"},
          std::pair{faults.Bad && kind == 'R', " damaged"}})
        if (hit)
            words += word;
    // Acknowledges goes up only for acknowledges that are not dropped, so Dup_Ack_Every counts
    // those alone. The test of Duplicate comes last so that one already being duplicated is still
    // counted, but not logged twice.
    if (acknowledge && !faults.Drop && Options.Dup_Ack_Every > 0
        && ++Acknowledges % Options.Dup_Ack_Every == 0 && !faults.Duplicate) {
        faults.Duplicate = true;
        words += " duplicate";
    }
    Log(request, kind, where, outcome + words);
    // The previous read's reply goes out ahead of this one, so it must be sent before
    // Last_Data_Reply is overwritten. The first successful read has nothing to repeat.
    if (kind == 'R' && std::string(outcome) == "sent" && faults.Stale && !Last_Data_Reply.empty())
        Send(Last_Data_Reply);
    if (kind == 'R' && std::string(outcome) == "sent")
        Last_Data_Reply = reply;
    // Dropping wins over lateness. A late reply goes straight into the holding slot, without
    // passing through Send_Reply.
    if (Options.Late_Reply.count(request) && !faults.Drop)
        Hold_Late_Reply(reply, Options.Late_Ms, acknowledge);
    else if (!faults.Drop)
        Send_Reply(reply, faults, kind == 'W', acknowledge);
    // The reply has been sent by now, but one held back or queued is lost with the line.
    if (Options.Hangup_After > 0 && request >= Options.Hangup_After) {
        Log(request, kind, where, "hangup");
        Hang_Up();
    }
}

// The block is collected and checked in full before anything is copied, so a refused write leaves
// the memory as it was. Each refusal sets outcome for the log and returns the same text to the
// updater.
std::string Serial_Boot_Device::Answer_Write(const std::string& frame, uint32_t address, int length, bool bad,
                                             const char*& outcome)
{
    uint8_t block[Block_Size];
    uint8_t sum = 0;
    for (int i = 0; i < length; ++i) {
        const long b = Field(frame, 14 + 2 * static_cast<size_t>(i), 2);
        if (b < 0)
            return outcome = "bad-digit", Refuse_Text;
        block[i] = static_cast<uint8_t>(b);
        // The checksum is the XOR of the data bytes: 12 and 34 give 26.
        sum ^= block[i];
    }
    const long received = Field(frame, 14 + 2 * static_cast<size_t>(length), 2);
    // Unreadable checksum digits give -1, which no sum from 0 to 255 equals, so they count as a
    // mismatch.
    if (received != sum)
        return outcome = "bad-checksum", Refuse_Text;
    if (!Memory.Holds(address, static_cast<uint32_t>(length)))
        return outcome = "outside", Refuse_Text;
    if (bad)
        return outcome = "bad-checksum", Refuse_Text;
    std::memcpy(Memory.At(address), block, static_cast<size_t>(length));
    const int64_t corrupt = Options.Corrupt_Address;
    // The write is still acknowledged; the inverted byte shows only when it is read back.
    if (corrupt >= address && corrupt < static_cast<int64_t>(address) + length)
        *Memory.At(static_cast<uint32_t>(corrupt)) ^= 0xFF;
    // Programming starts once the request has fully arrived, which with pacing may be later than
    // now.
    if (Options.Program_Ms > 0)
        Sleep_Until(std::max(Clock::now(), In_Clock) + std::chrono::milliseconds(Options.Program_Ms));
    outcome = "stored";
    // The suffix is left out because the sending methods decide whether it goes along or follows
    // later.
    return Options.Ack_Prefix + Ack_Ok;
}

// The reply is two hex digits per byte followed by their XOR, with no prefix or suffix: bytes 12
// and 34 are sent as "123426".
std::string Serial_Boot_Device::Answer_Read(uint32_t address, int length, bool bad, const char*& outcome)
{
    if (!Memory.Holds(address, static_cast<uint32_t>(length)))
        return outcome = "outside", Refuse_Text;
    std::string reply;
    uint8_t sum = 0;
    const uint8_t* data = Memory.At(address);
    for (int i = 0; i < length; ++i) {
        reply += Hex_Byte(data[i]);
        sum ^= data[i];
    }
    // Flipping one bit is enough to make the sum disagree with the data, which itself stays
    // correct.
    if (bad)
        sum ^= 0x01;
    reply += Hex_Byte(sum);
    outcome = "sent";
    return reply;
}

// There is a single slot. It is not overwritten because Answer_Waiting_Requests takes no request
// while Late_Pending is set.
void Serial_Boot_Device::Hold_Late_Reply(const std::string& reply, int ms, bool acknowledge)
{
    Late_Reply = reply;
    Late_Due = Clock::now() + std::chrono::milliseconds(ms);
    Late_Pending = true;
    Late_Is_Acknowledge = acknowledge;
}

// An acknowledge's suffix is due some time after it, as a USB adapter
// that ships the acknowledge alone delivers it.
void Serial_Boot_Device::Send_Acknowledge_Tail()
{
    // A negative Ack_Tail_Ms means the suffix was already sent together with the acknowledge.
    if (Options.Ack_Tail_Ms >= 0 && !Options.Ack_Suffix.empty())
        Send_Later(Options.Ack_Suffix, Options.Ack_Tail_Ms);
}

void Serial_Boot_Device::Send_Later(const std::string& bytes, int ms)
{
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(ms);
    // Nothing overtakes a piece already due: a later one never goes out first.
    Pieces.push_back({Pieces.empty() ? due : std::max(due, Pieces.back().Due), bytes});
}

int Serial_Boot_Device::Ms_To_Next_Due() const
{
    int ms = -1;
    const auto now = Clock::now();
    // front() must not be called on an empty vector, so a placeholder stands in; its pair is then
    // skipped as not pending.
    const Clock::time_point piece_due = Pieces.empty() ? Clock::time_point{} : Pieces.front().Due;
    for (const auto& [pending, due] : {std::pair{!Pieces.empty(), piece_due},
                                       std::pair{Late_Pending, Late_Due}, std::pair{Stalled, Stall_Until}}) {
        if (!pending)
            continue;
        // Rounded up, so that 0.3 ms left gives 1 and the caller does not wake too early and find
        // nothing due. Anything overdue gives 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        const int left_ms = left < 0 ? 0 : static_cast<int>(left);
        ms = ms < 0 ? left_ms : std::min(ms, left_ms);
    }
    return ms;
}

// Sends the pieces due by `until`, in order.
void Serial_Boot_Device::Send_Due_Pieces(Clock::time_point until)
{
    // Looking at the front is enough, since Send_Later never queues a piece with an earlier time
    // than the one before it.
    while (!Pieces.empty() && Pieces.front().Due <= until) {
        const std::string bytes = std::move(Pieces.front().Bytes);
        Pieces.erase(Pieces.begin());
        Send_Now(bytes);
    }
}

void Serial_Boot_Device::On_Timer()
{
    const auto now = Clock::now();
    Send_Due_Pieces(now);
    if (Late_Pending && now >= Late_Due) {
        // Cleared before the waiting requests are answered, as their loop stops while it is set.
        Late_Pending = false;
        const bool suffix_with_it = Late_Is_Acknowledge && Options.Ack_Tail_Ms < 0;
        Send(suffix_with_it ? Late_Reply + Options.Ack_Suffix : Late_Reply);
        if (Late_Is_Acknowledge)
            Send_Acknowledge_Tail();
        Answer_Waiting_Requests();
    }
    if (Stalled && now >= Stall_Until) {
        // Cleared first, or On_Readable would return without reading. That call also answers the
        // requests left in Input from before the stall.
        Stalled = false;
        On_Readable();
    }
}

void Serial_Boot_Device::Send_Reply(std::string reply, const Request_Faults& faults, bool write,
                                    bool acknowledge)
{
    // Takes one character off the end: a read loses its last checksum digit, and "O.K." becomes
    // "O.K".
    if (faults.Cut)
        reply.pop_back();
    if (faults.Stray)
        reply = Options.Stray_Text + reply;
    // The second piece goes out like a late reply: nothing overtakes it.
    if (write && Options.Split_Ack_Ms >= 0 && reply.size() > Split_Ack_At) {
        // Refused writes are split too: "00 ERR." goes out as "00 " and then "ERR.". The suffix of
        // an acknowledge follows the second piece, from On_Timer.
        Send(reply.substr(0, Split_Ack_At));
        return Hold_Late_Reply(reply.substr(Split_Ack_At), Options.Split_Ack_Ms, acknowledge);
    }
    const bool suffix_with_it = acknowledge && Options.Ack_Tail_Ms < 0;
    Send(suffix_with_it ? reply + Options.Ack_Suffix : reply);
    if (acknowledge)
        Send_Acknowledge_Tail();
    // The copy carries the same cut or stray text but no suffix. It is queued after the
    // acknowledge's tail, so it cannot come before it.
    if (faults.Duplicate)
        Send_Later(reply, Options.Dup_Ms);
}

// Nothing the device sends overtakes a piece still due.
void Serial_Boot_Device::Send(const std::string& bytes)
{
    // The maximum time counts every queued piece as due, so they all go out now, even ahead of
    // their time.
    Send_Due_Pieces(Clock::time_point::max());
    Send_Now(bytes);
}

void Serial_Boot_Device::Send_Now(const std::string& bytes)
{
    if (Master_Fd < 0)
        return;
    if (Options.Pace)
        return Send_Paced(bytes);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(Master_Fd, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
        } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The terminal's buffer is full or a signal interrupted the write; waits up to a
            // second for room before giving up.
            pollfd p{Master_Fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return; // nobody takes the bytes: drop the rest
        } else {
            return;
        }
    }
}

// Each byte is handed to the terminal when its last bit would have left the line.
void Serial_Boot_Device::Send_Paced(const std::string& bytes)
{
    // Output begins now, or when the previous output would have left the line if that is later.
    const Clock::time_point start = std::max(Clock::now(), Out_Clock);
    size_t sent = 0;
    while (sent < bytes.size()) {
        const size_t upto = std::min(bytes.size(), sent + Paced_Burst);
        // Each deadline is counted from the start, so a late wake-up does not slow the following
        // bursts. A burst of 6 bytes takes about 521 µs.
        Sleep_Until(start + Byte_Time * static_cast<long>(upto));
        const ssize_t w = ::write(Master_Fd, bytes.data() + sent, upto - sent);
        if (w <= 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (w > 0)
            sent += static_cast<size_t>(w);
    }
    Out_Clock = start + Byte_Time * static_cast<long>(bytes.size());
}

// Writes lines such as "7 W 001000 stored split". Each one is flushed, so the log is complete up
// to the last request even if the program is killed.
void Serial_Boot_Device::Log(int request, char kind, uint32_t address, const std::string& outcome)
{
    if (!Log_File)
        return;
    std::fprintf(Log_File, "%d %c %06X %s\n", request, kind, address, outcome.c_str());
    std::fflush(Log_File);
}
