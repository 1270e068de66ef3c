#include "Serial_Device_Session.h"
#include "Port_Problem.h"

#include "Memory_Map.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Boot_Frames;

namespace {

constexpr int Failed_Read_Pause_Ms = 10;
const QString Stopped_Text = QStringLiteral("stopped on request");

// A block as the messages name it: its address in six hexadecimal digits.
QString Block_Text(uint32_t address)
{
    return QString::number(address, 16).toUpper().rightJustified(6, u'0');
}

bool Is_Good(const Result<Reply_Verdict>& outcome)
{
    return outcome && outcome.Value() == Reply_Verdict::Good;
}

uint32_t Whole_Blocks(uint32_t bytes)
{
    return (bytes + Block_Size - 1) / Block_Size * Block_Size;
}

uint8_t Section_Of(Device_Part part)
{
    return part == Device_Part::Firmware ? Memory_Map::Firmware_Section : Memory_Map::Configuration_Section;
}

// Progress of one step of a part that takes the range from..to of the part's 0..100.
Progress_Sink Scaled(const Progress_Sink& progress, int from, int to)
{
    if (!progress)
        return {};
    return [progress, from, to](int percent) { progress(from + percent * (to - from) / 100); };
}

Device_Outcome Bad_Section(uint8_t section, qsizetype bytes)
{
    if (section >= Memory_Map::Section_Count)
        return Device_Failure(Device_Cause::Bad_Input, QStringLiteral("there is no section %1").arg(section));
    return Device_Failure(Device_Cause::Bad_Input,
                          QStringLiteral("%1 bytes do not fit into section %2 (%3 bytes)")
                              .arg(bytes)
                              .arg(section)
                              .arg(Memory_Map::Sections[section].Size()));
}

bool Fits(uint8_t section, qsizetype bytes)
{
    return section < Memory_Map::Section_Count && bytes >= 0
           && bytes <= static_cast<qsizetype>(Memory_Map::Sections[section].Size());
}

} // namespace

Device_Cause Open_Failure_Cause(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return Device_Cause::Permission;
    case EBUSY:
    case EWOULDBLOCK:
        return Device_Cause::Busy;
    default: // ENOENT, ENXIO, ENODEV, ENOTTY (not a serial port), ...
        return Device_Cause::Port_Missing;
    }
}

Serial_Device_Session::Serial_Device_Session(QString port_path, Link_Timing timing)
    : Path(std::move(port_path)), Timing_Values(timing), Link(timing)
{
    Wake_Fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    Link.Set_Wake_Fd(Wake_Fd);
}

Serial_Device_Session::~Serial_Device_Session()
{
    Link.Port().Close();
    if (Wake_Fd >= 0)
        ::close(Wake_Fd);
}

Device_Outcome Serial_Device_Session::Open()
{
    if (Stop_Requested.load())
        return Device_Failure(Device_Cause::Interrupted, Stopped_Text);
    const Result<> opened = Link.init_SER(Path.toStdString());
    Failed_Open_Errno = opened ? 0 : Link.Port().Last_Errno();
    if (!opened)
        return Device_Failure(Open_Failure_Cause(Failed_Open_Errno), Open_Failure_Detail());
    return {};
}

// What stands between the user and the port, told with the real errno
// (the advice on a permission problem names the group that owns it).
QString Serial_Device_Session::Open_Failure_Detail() const
{
    const Port_Problem problem = Port_Open_Problem(Path, Failed_Open_Errno);
    return problem.Advice.isEmpty() ? problem.Reason
                                    : QStringLiteral("%1 (%2)").arg(problem.Reason, problem.Advice);
}

Device_Outcome Serial_Device_Session::Close()
{
    Link.Port().Close();
    Device_Outcome closed;
    closed.Reached_Device = Acknowledged_Any;
    return closed;
}

// The stop stays: the wake descriptor is never read, so it keeps every
// later wait from starting as well.
void Serial_Device_Session::Request_Stop()
{
    Stop_Requested.store(true);
    if (Wake_Fd >= 0) {
        const uint64_t one = 1;
        (void)!::write(Wake_Fd, &one, sizeof one);
    }
}

Device_Outcome Serial_Device_Session::Write_Part(Device_Part part, const Device_Content& content,
                                                 bool read_back, const Progress_Sink& progress)
{
    const uint8_t section = Section_Of(part);
    const QByteArray& bytes = part == Device_Part::Firmware ? content.Firmware : content.Bank_Table;
    if (!read_back)
        return Write_Section(section, bytes, progress);
    const Device_Outcome written = Write_Section(section, bytes, Scaled(progress, 0, 50));
    if (!written)
        return written;
    return Compare_Section(section, bytes, Scaled(progress, 50, 100));
}

Device_Outcome Serial_Device_Session::Read_Part(Device_Part part, const Device_Content& shape,
                                                Device_Content& held, const Progress_Sink& progress)
{
    const bool firmware = part == Device_Part::Firmware;
    const qsizetype bytes = firmware ? shape.Firmware.size() : shape.Bank_Table.size();
    return Read_Section(Section_Of(part), static_cast<int>(bytes), firmware ? held.Firmware : held.Bank_Table,
                        progress);
}

Device_Outcome Serial_Device_Session::Write_Section(uint8_t section, const QByteArray& bytes,
                                                    const Progress_Sink& progress)
{
    if (!Fits(section, bytes.size()))
        return Bad_Section(section, bytes.size());
    const Device_Outcome ready = Check_Ready();
    if (!ready)
        return ready;
    const uint32_t first = Memory_Map::Sections[section].First;
    const auto size = static_cast<uint32_t>(bytes.size());
    Begin_Job(Whole_Blocks(size), progress);
    // Blocks acknowledged only after a resend, with the bytes sent: an
    // acknowledge names no block, so these are read back before the write
    // counts as done.
    std::map<uint32_t, QByteArray> resent;
    for (uint32_t done = 0; done < size; done += Block_Size) {
        uint8_t block[Block_Size] = {}; // a short last block is padded with zeros
        std::memcpy(block, bytes.constData() + done, std::min<uint32_t>(Block_Size, size - done));
        if (!Write_Block(first + done, block, resent))
            return End_Job();
        Block_Done(done + Block_Size);
    }
    while (!resent.empty()) {
        if (!Verify_Resent_Block(resent))
            return End_Job();
    }
    return End_Job();
}

Device_Outcome Serial_Device_Session::Read_Section(uint8_t section, int bytes, QByteArray& out,
                                                   const Progress_Sink& progress)
{
    out.clear();
    if (!Fits(section, bytes))
        return Bad_Section(section, bytes);
    const Device_Outcome ready = Check_Ready();
    if (!ready)
        return ready;
    const uint32_t first = Memory_Map::Sections[section].First;
    const uint32_t total = Whole_Blocks(static_cast<uint32_t>(bytes));
    out.reserve(total);
    Begin_Job(total, progress);
    for (uint32_t done = 0; done < total; done += Block_Size) {
        if (!Read_Block(first + done, out)) {
            out.clear();
            return End_Job();
        }
        Block_Done(done + Block_Size);
    }
    out.truncate(bytes);
    return End_Job();
}

Device_Outcome Serial_Device_Session::Compare_Section(uint8_t section, const QByteArray& expected,
                                                      const Progress_Sink& progress)
{
    QByteArray held;
    Device_Outcome read = Read_Section(section, static_cast<int>(expected.size()), held, progress);
    if (!read)
        return read;
    const auto differs = std::mismatch(expected.begin(), expected.end(), held.begin(), held.end());
    if (differs.first == expected.end())
        return read;
    const auto address =
        Memory_Map::Sections[section].First + static_cast<uint32_t>(differs.first - expected.begin());
    Device_Outcome outcome =
        Device_Failure(Device_Cause::Read_Back_Differs,
                       QStringLiteral("section %1 does not hold what was written: first difference at %2")
                           .arg(section)
                           .arg(Memory_Map::Address_Text(address)));
    outcome.Reached_Device = Acknowledged_Any;
    return outcome;
}

Device_Outcome Serial_Device_Session::Check_Ready()
{
    Device_Outcome outcome;
    if (Stop_Requested.load())
        outcome = Device_Failure(Device_Cause::Interrupted, Stopped_Text);
    else if (!Link.Port().Is_Open())
        outcome = Device_Failure(Device_Cause::Port_Missing, Path + QStringLiteral(" is not open"));
    outcome.Reached_Device = Acknowledged_Any;
    return outcome;
}

void Serial_Device_Session::Begin_Job(uint32_t total, const Progress_Sink& progress)
{
    Current = Job{};
    Current.Total = total;
    Current.Progress = progress;
    Current.Last_Progress = Clock::now();
    Block_Done(0);
}

void Serial_Device_Session::Block_Done(uint32_t done)
{
    if (On_Block)
        On_Block(done);
    const int percent = Current.Total == 0 ? 100 : static_cast<int>(uint64_t{done} * 100 / Current.Total);
    if (percent != Current.Percent && Current.Progress)
        Current.Progress(percent);
    Current.Percent = percent;
}

Device_Outcome Serial_Device_Session::End_Job()
{
    Device_Outcome outcome = Current.Failed ? Current.Ended : Device_Outcome{};
    outcome.Reached_Device = Acknowledged_Any;
    Current.Progress = {};
    return outcome;
}

// A repeated block is sent again as it was: the same address, the same bytes.
bool Serial_Device_Session::Write_Block(uint32_t address, const uint8_t* block,
                                        std::map<uint32_t, QByteArray>& resent)
{
    for (bool repeated = false;; repeated = true) {
        const Result<Reply_Verdict> outcome = Exchange_Write(address, block);
        if (Is_Good(outcome)) {
            Acknowledged_Any = true;
            if (repeated)
                resent[address] = QByteArray(reinterpret_cast<const char*>(block), Block_Size);
            Note_Progress();
            return true;
        }
        if (!Retry_Later(outcome, address, Command_Write))
            return false;
    }
}

// One block that was acknowledged only after a resend: read it back; when
// the device does not hold the bytes sent, write it again (and read it back
// once more on the next call).
bool Serial_Device_Session::Verify_Resent_Block(std::map<uint32_t, QByteArray>& resent)
{
    const auto entry = resent.begin();
    const uint32_t address = entry->first;
    const Result<Reply_Verdict> outcome = Exchange_Read(address);
    if (!Is_Good(outcome))
        return Retry_Later(outcome, address, Command_Read);
    const auto* sent = reinterpret_cast<const uint8_t*>(entry->second.constData());
    if (std::memcmp(Link.buf_rd, sent, Block_Size) == 0) {
        resent.erase(entry);
        Note_Progress();
        return true;
    }
    if (!Count_Failed_Attempt(address, Trouble::Differs))
        return false;
    const Result<Reply_Verdict> rewritten = Exchange_Write(address, sent);
    if (Is_Good(rewritten))
        return true;
    return Retry_Later(rewritten, address, Command_Write);
}

bool Serial_Device_Session::Read_Block(uint32_t address, QByteArray& out)
{
    for (;;) {
        const Result<Reply_Verdict> outcome = Exchange_Read(address);
        if (Is_Good(outcome)) {
            out.append(reinterpret_cast<const char*>(Link.buf_rd), Link.buf_count);
            Note_Progress();
            return true;
        }
        if (!Retry_Later(outcome, address, Command_Read))
            return false;
    }
}

Result<Reply_Verdict> Serial_Device_Session::Exchange_Write(uint32_t address, const uint8_t* block)
{
    std::memcpy(Link.buf_rd, block, Block_Size);
    const Result<> sent = Link.send_data(Memory_Map::Program_Memory, address, Block_Size, Command_Write);
    if (!sent)
        return Fail(sent.Error_Message());
    return Link.wait_ok();
}

Result<Reply_Verdict> Serial_Device_Session::Exchange_Read(uint32_t address)
{
    const Result<> sent = Link.send_command(Memory_Map::Program_Memory, address, Block_Size, Command_Read);
    if (!sent)
        return Fail(sent.Error_Message());
    return Link.read_data();
}

// A request without a complete reply in time may still be answered late;
// the line must go quiet before it is sent again, so that the late reply
// cannot pass for the one of the next attempt (neither an acknowledge nor
// a data reply names its block). A wrong reply is repeated at once (a
// write) or after a short pause (a read). False: the job has ended.
bool Serial_Device_Session::Retry_Later(const Result<Reply_Verdict>& outcome, uint32_t address, int command)
{
    if (!outcome) {
        Port_Failed(outcome.Error_Message());
        return false;
    }
    const bool missing = outcome.Value() == Reply_Verdict::Missing;
    const Trouble trouble = missing ? (Link.Reply_Begun() ? Trouble::Incomplete : Trouble::Silent)
                            : command == Command_Write ? Trouble::Refused
                                                       : Trouble::Garbled;
    if (!Count_Failed_Attempt(address, trouble))
        return false;
    if (missing) {
        const Result<size_t> settled = Link.Settle();
        if (!settled) {
            Port_Failed(settled.Error_Message());
            return false;
        }
        Current.Late_Seen = Current.Late_Seen || settled.Value() > 0;
        return true;
    }
    return command == Command_Read ? Pause_After_Failed_Read() : true;
}

// Counts a failed exchange; gives the job up when the bounds are reached.
// False: the job has ended.
bool Serial_Device_Session::Count_Failed_Attempt(uint32_t address, Trouble trouble)
{
    const QString where = Block_Text(address);
    ++Current.Failed_Attempts;
    if (Current.Failed_Attempts >= Timing_Values.Max_Block_Attempts) {
        Give_Up(Cause_Of(trouble), QStringLiteral("no good reply for the block at %1 after %2 attempts")
                                       .arg(where)
                                       .arg(Current.Failed_Attempts));
        return false;
    }
    if (Clock::now() - Current.Last_Progress >= std::chrono::milliseconds(Timing_Values.Job_Stall_Ms)) {
        Give_Up(Cause_Of(trouble), QStringLiteral("no block completed for %1 ms (block at %2)")
                                       .arg(Timing_Values.Job_Stall_Ms)
                                       .arg(where));
        return false;
    }
    return true;
}

void Serial_Device_Session::Note_Progress()
{
    Current.Failed_Attempts = 0;
    Current.Late_Seen = false;
    Current.Last_Progress = Clock::now();
}

// A stop request ends the pause at once.
bool Serial_Device_Session::Pause_After_Failed_Read()
{
    pollfd p{Wake_Fd, POLLIN, 0};
    if (::poll(&p, 1, Failed_Read_Pause_Ms) > 0 || Stop_Requested.load()) {
        Give_Up(Device_Cause::Interrupted, Stopped_Text);
        return false;
    }
    return true;
}

void Serial_Device_Session::Port_Failed(const QString& detail)
{
    if (Link.Last_Failure() == Port_Status::Woken || Stop_Requested.load())
        return Give_Up(Device_Cause::Interrupted, Stopped_Text);
    Give_Up(Device_Cause::Line_Lost, detail);
}

void Serial_Device_Session::Give_Up(Device_Cause cause, const QString& detail)
{
    Current.Failed = true;
    Current.Ended = Device_Failure(cause, detail);
}

// The cause of a block given up, from what its last attempt met.
Device_Cause Serial_Device_Session::Cause_Of(Trouble trouble) const
{
    switch (trouble) {
    case Trouble::Silent:
        return Current.Late_Seen ? Device_Cause::Late_Device : Device_Cause::Silent_Device;
    case Trouble::Incomplete:
    case Trouble::Garbled:
        return Device_Cause::Bad_Reply;
    case Trouble::Refused:
        return Device_Cause::Refused_Block;
    case Trouble::Differs:
        break;
    }
    return Device_Cause::Read_Back_Differs;
}
