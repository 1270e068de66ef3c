#include "Serial_Device_Session.h"
#include "Port_Problem.h"

#include "Memory_Map.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Boot_Frames;

namespace {

const QString Stopped_Text = QStringLiteral("stopped on request");

// Seconds with at most one decimal: "11.5", "11", "0.3".
QString Seconds_Text(int ms)
{
    return QString::number(std::round(ms / 100.0) / 10.0, 'g', 6);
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
    closed.Reached_Device = Reached;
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
    outcome.Reached_Device = Reached;
    return outcome;
}

Device_Outcome Serial_Device_Session::Check_Ready()
{
    Device_Outcome outcome;
    if (Stop_Requested.load())
        outcome = Device_Failure(Device_Cause::Interrupted, Stopped_Text);
    else if (!Link.Port().Is_Open())
        outcome = Device_Failure(Device_Cause::Port_Missing, Path + QStringLiteral(" is not open"));
    outcome.Reached_Device = Reached;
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
    outcome.Reached_Device = Reached;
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
            if (repeated)
                resent[address] = QByteArray(reinterpret_cast<const char*>(block), Block_Size);
            return Block_Good();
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
        return Block_Good();
    }
    if (!Count_Failed_Attempt(address, Trouble::Differs, Command_Read))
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
            return Block_Good();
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
    const bool answered_before = Device_Answered;
    const Result<Reply_Verdict> reply = Link.wait_ok();
    Note_Answer();
    // The device holds new bytes for certain once a write is acknowledged;
    // it may hold them when a write to a device that answers gets no whole
    // reply. A refusal alone changes nothing.
    if (reply
        && (reply.Value() == Reply_Verdict::Good
            || (reply.Value() == Reply_Verdict::Missing && (answered_before || Link.Reply_Begun()))))
        Reached = true;
    return reply;
}

Result<Reply_Verdict> Serial_Device_Session::Exchange_Read(uint32_t address)
{
    const Result<> sent = Link.send_command(Memory_Map::Program_Memory, address, Block_Size, Command_Read);
    if (!sent)
        return Fail(sent.Error_Message());
    const Result<Reply_Verdict> reply = Link.read_data();
    Note_Answer();
    return reply;
}

void Serial_Device_Session::Note_Answer()
{
    Device_Answered = Device_Answered || Link.Reply_Begun();
}

// A good reply ends the block. When an attempt on it went unanswered, the
// device may yet answer that attempt as well: the line must go quiet before
// the next block's request, or that reply would pass for the next one's.
bool Serial_Device_Session::Block_Good()
{
    const bool after_silence = Current.Silent_Attempt;
    Current.Failed_Attempts = 0;
    Current.Late_Reply_Ms = -1;
    Current.Silent_Attempt = false;
    Current.Last_Progress = Clock::now();
    return !after_silence || Settle(Timing_Values.Answered_Quiet_Ms, false, Command_Read);
}

// after_silence: the attempt got no reply in its wait, so a reply that
// comes now is a late one (and a late reply to a write tells that the
// write reached the device).
bool Serial_Device_Session::Settle(int quiet_ms, bool after_silence, int command)
{
    const Result<Settled> settled = Link.Settle(quiet_ms);
    if (!settled) {
        Port_Failed(settled.Error_Message());
        return false;
    }
    if (settled.Value().Reply_After_Ms >= 0)
        Device_Answered = true;
    if (after_silence && settled.Value().Reply_After_Ms >= 0 && command == Command_Write)
        Reached = true;
    if (after_silence && settled.Value().Reply_After_Ms >= 0)
        Current.Late_Reply_Ms = std::max(Current.Late_Reply_Ms, settled.Value().Reply_After_Ms);
    return true;
}

// Neither an acknowledge nor a data reply names its block: after any doubt
// the line must go quiet before the request is sent again, so that the
// rest of a reply, or a late one, cannot pass for the repeat's. The quiet
// is counted from the last byte received; a device that said nothing at
// all gets the longer quiet, as it may still be about to answer.
// False: the job has ended.
bool Serial_Device_Session::Retry_Later(const Result<Reply_Verdict>& outcome, uint32_t address, int command)
{
    if (!outcome) {
        Port_Failed(outcome.Error_Message());
        return false;
    }
    const bool begun = Link.Reply_Begun();
    const bool missing = outcome.Value() == Reply_Verdict::Missing;
    const Trouble trouble = missing && !begun          ? Trouble::Silent
                            : missing                  ? Trouble::Incomplete
                            : command == Command_Write ? Trouble::Refused
                                                       : Trouble::Garbled;
    Current.Silent_Attempt = Current.Silent_Attempt || !begun;
    if (!Settle(begun ? Timing_Values.Answered_Quiet_Ms : Timing_Values.Settle_Quiet_Ms, !begun, command))
        return false;
    if (Stop_Requested.load()) {
        Give_Up(Device_Cause::Interrupted, Stopped_Text);
        return false;
    }
    return Count_Failed_Attempt(address, trouble, command);
}

// Counts a failed exchange; gives the job up when the bounds are reached.
// False: the job has ended.
bool Serial_Device_Session::Count_Failed_Attempt(uint32_t address, Trouble trouble, int command)
{
    ++Current.Failed_Attempts;
    if (Current.Failed_Attempts >= Timing_Values.Max_Block_Attempts) {
        Give_Up(Cause_Of(trouble),
                Give_Up_Detail(trouble, address, command,
                               QStringLiteral("after %1 attempts").arg(Current.Failed_Attempts)));
        return false;
    }
    if (Clock::now() - Current.Last_Progress >= std::chrono::milliseconds(Timing_Values.Job_Stall_Ms)) {
        Give_Up(
            Cause_Of(trouble),
            Give_Up_Detail(trouble, address, command,
                           QStringLiteral("no block completed for %1 ms").arg(Timing_Values.Job_Stall_Ms)));
        return false;
    }
    return true;
}

// What the last attempt on the block met, in the user's words, with the
// bound that ended the job.
QString Serial_Device_Session::Give_Up_Detail(Trouble trouble, uint32_t address, int command,
                                              const QString& why) const
{
    const QString block = Memory_Map::Address_Text(address);
    switch (Cause_Of(trouble)) {
    case Device_Cause::Late_Device:
        return QStringLiteral(
                   "the device %1 after %2 s, later than the %3 s the protocol allows (block at %4, %5)")
            .arg(command == Command_Write ? QStringLiteral("acknowledged") : QStringLiteral("answered"),
                 Seconds_Text(Current.Late_Reply_Ms),
                 Seconds_Text(command == Command_Write ? Timing_Values.Ack_Silence_Ms
                                                       : Timing_Values.Data_Reply_Ms),
                 block, why);
    case Device_Cause::Silent_Device:
        return QStringLiteral("the block at %1: no answer from the device (%2)").arg(block, why);
    case Device_Cause::Refused_Block:
        return QStringLiteral("the block at %1: the device refused it (%2)").arg(block, why);
    case Device_Cause::Read_Back_Differs:
        return QStringLiteral("the block at %1 does not read back as written (%2)").arg(block, why);
    default:
        return QStringLiteral("the block at %1: no good reply from the device (%2)").arg(block, why);
    }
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
        return Current.Late_Reply_Ms >= 0 ? Device_Cause::Late_Device : Device_Cause::Silent_Device;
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
