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
    closed.Device_Answered = Device_Answered;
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
    const Device_Outcome ready = Check_Write(section, bytes);
    if (!ready)
        return ready;
    // The read-back reads every block anyway: a write in doubt is settled
    // there, by writing again the blocks that differ.
    Begin_Job(Whole_Blocks(static_cast<uint32_t>(bytes.size())), Scaled(progress, 0, 50));
    const bool written = Write_Blocks(Memory_Map::Sections[section].First, bytes, false);
    const bool doubt = Current.Doubt;
    const Device_Outcome write = End_Job();
    if (!written)
        return write;
    return Verify_Section(section, bytes, doubt, Scaled(progress, 50, 100));
}

Device_Outcome Serial_Device_Session::Read_Part(Device_Part part, const Device_Content& shape,
                                                Device_Content& held, const Progress_Sink& progress)
{
    const bool firmware = part == Device_Part::Firmware;
    const qsizetype bytes = firmware ? shape.Firmware.size() : shape.Bank_Table.size();
    return Read_Section(Section_Of(part), static_cast<int>(bytes), firmware ? held.Firmware : held.Bank_Table,
                        progress);
}

Device_Outcome Serial_Device_Session::Check_Write(uint8_t section, const QByteArray& bytes)
{
    if (!Fits(section, bytes.size()))
        return Bad_Section(section, bytes.size());
    return Check_Ready();
}

Device_Outcome Serial_Device_Session::Write_Section(uint8_t section, const QByteArray& bytes,
                                                    const Progress_Sink& progress)
{
    const Device_Outcome ready = Check_Write(section, bytes);
    if (!ready)
        return ready;
    Begin_Job(Whole_Blocks(static_cast<uint32_t>(bytes.size())), progress);
    Write_Blocks(Memory_Map::Sections[section].First, bytes, true);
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
    const uint32_t total = Whole_Blocks(static_cast<uint32_t>(bytes));
    out.reserve(total);
    Begin_Job(total, progress);
    if (!Read_Blocks(Memory_Map::Sections[section].First, total, out)) {
        out.clear();
        return End_Job();
    }
    out.truncate(bytes);
    return End_Job();
}

Device_Outcome Serial_Device_Session::Compare_Section(uint8_t section, const QByteArray& expected,
                                                      const Progress_Sink& progress)
{
    return Verify_Section(section, expected, false, progress);
}

// Reads the section back and compares. A block that differs is read again
// before it counts: its reply may have been another request's. When the
// write was in doubt (rewrite), a block that still differs is written
// again and read back until it holds what was sent.
Device_Outcome Serial_Device_Session::Verify_Section(uint8_t section, const QByteArray& expected,
                                                     bool rewrite, const Progress_Sink& progress)
{
    QByteArray held;
    const Device_Outcome read = Read_Section(section, static_cast<int>(expected.size()), held, progress);
    if (!read)
        return read;
    const uint32_t first = Memory_Map::Sections[section].First;
    Block_Map differing;
    Block_Map seen;
    for (qsizetype at = 0; at < expected.size(); at += Block_Size) {
        if (expected.mid(at, Block_Size) == held.mid(at, Block_Size))
            continue;
        QByteArray block = expected.mid(at, Block_Size);
        block.append(QByteArray(Block_Size - block.size(), 0)); // the padding the write sent
        differing[first + static_cast<uint32_t>(at)] = block;
        seen[first + static_cast<uint32_t>(at)] = held.mid(at, Block_Size);
    }
    Begin_Job(0, {});
    if (Confirm_Differences(differing, seen) && !differing.empty()) {
        if (rewrite) {
            Read_Back_And_Rewrite(differing);
        } else {
            const auto& [address, block] = *differing.begin();
            const QByteArray& got = seen[address];
            qsizetype at = 0;
            while (at < got.size() && got[at] == block[at])
                ++at;
            Give_Up(Device_Cause::Read_Back_Differs,
                    QStringLiteral("section %1 does not hold what was written: first difference at %2")
                        .arg(section)
                        .arg(Memory_Map::Address_Text(address + static_cast<uint32_t>(at))));
        }
    }
    return End_Job();
}

// Reads each differing block again, after a quiet line, up to the reread
// bound; a block that reads back as expected once is dropped. held keeps the
// last bytes read of each block that still differs.
bool Serial_Device_Session::Confirm_Differences(Block_Map& differing, Block_Map& held)
{
    for (int round = 0; round < Timing_Values.Reread_Attempts && !differing.empty(); ++round) {
        if (!Settle(Timing_Values.Answered_Quiet_Ms, false))
            return false;
        for (auto it = differing.begin(); it != differing.end();) {
            QByteArray block;
            if (!Read_Block(it->first, block))
                return false;
            held[it->first] = block;
            it = block == it->second ? differing.erase(it) : std::next(it);
        }
    }
    return true;
}

Device_Outcome Serial_Device_Session::Check_Ready()
{
    Device_Outcome outcome;
    if (Stop_Requested.load())
        outcome = Device_Failure(Device_Cause::Interrupted, Stopped_Text);
    else if (!Link.Port().Is_Open())
        outcome = Device_Failure(Device_Cause::Port_Missing, Path + QStringLiteral(" is not open"));
    outcome.Reached_Device = Reached;
    outcome.Device_Answered = Device_Answered;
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
    outcome.Device_Answered = Device_Answered;
    Current.Progress = {};
    return outcome;
}

// Writes the blocks in order. With settle_now a doubt is settled where it
// arises, by reading back what was counted written since the last balanced
// point; without, it is left in Current.Doubt for a read-back to come.
bool Serial_Device_Session::Write_Blocks(uint32_t first, const QByteArray& bytes, bool settle_now)
{
    Block_Map unsettled;
    const auto size = static_cast<uint32_t>(bytes.size());
    for (uint32_t done = 0; done < size; done += Block_Size) {
        QByteArray block = bytes.mid(done, Block_Size);
        block.append(QByteArray(Block_Size - block.size(), 0)); // a short last block is padded with zeros
        if (!Write_Block(first + done, block, unsettled, settle_now))
            return false;
        if (settle_now && Current.Doubt && !Settle_Doubt(unsettled))
            return false;
        Block_Done(done + Block_Size);
    }
    if (size > 0 && !End_Quiet())
        return false;
    return !settle_now || !Current.Doubt || Settle_Doubt(unsettled);
}

// A repeated block is sent again as it was: the same address, the same
// bytes. Every failed attempt puts the account in doubt: its reply may
// still come, or may have been taken for another block's.
bool Serial_Device_Session::Write_Block(uint32_t address, const QByteArray& block, Block_Map& unsettled,
                                        bool settle_now)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(block.constData());
    for (;;) {
        const Result<Reply_Verdict> outcome = Exchange_Write(address, bytes);
        if (Is_Good(outcome)) {
            unsettled[address] = block;
            Block_Good();
            return true;
        }
        Current.Doubt = true;
        if (!Retry_Later(outcome, address, Command_Write))
            return false;
        if (settle_now && !Settle_Doubt(unsettled))
            return false;
    }
}

// Settles a doubt where it arose; the block being written keeps the count
// of its attempts meanwhile.
bool Serial_Device_Session::Settle_Doubt(Block_Map& unsettled)
{
    const Attempts saved = Save_Attempts();
    const bool settled = Read_Back_And_Rewrite(unsettled);
    Restore_Attempts(saved);
    unsettled.clear();
    return settled;
}

// Reads the blocks back by address and writes again those that differ,
// round after round, until a round ends on a quiet line with nothing left
// over and nothing written again. A round in doubt itself reads all of its
// blocks once more.
bool Serial_Device_Session::Read_Back_And_Rewrite(Block_Map blocks)
{
    Current.Doubt = false;
    for (int round = 1; !blocks.empty(); ++round) {
        if (round > Timing_Values.Max_Block_Attempts) {
            Give_Up(Device_Cause::Read_Back_Differs,
                    QStringLiteral("the block at %1 does not read back as written (after %2 attempts)")
                        .arg(Memory_Map::Address_Text(blocks.begin()->first))
                        .arg(Timing_Values.Max_Block_Attempts));
            return false;
        }
        if (!Settle(Timing_Values.Answered_Quiet_Ms, false))
            return false;
        Current.Doubt = false;
        Block_Map rewritten;
        for (const auto& [address, sent] : blocks) {
            QByteArray held;
            if (!Read_Block(address, held))
                return false;
            if (held != sent && !Write_Block(address, sent, rewritten, false))
                return false;
        }
        if (!End_Quiet())
            return false;
        if (!Current.Doubt)
            blocks = rewritten;
    }
    Current.Doubt = false;
    return true;
}

// Reads the blocks in order. When a reply is left over, the blocks read
// since the last balanced point are read again.
bool Serial_Device_Session::Read_Blocks(uint32_t first, uint32_t total, QByteArray& out)
{
    uint32_t balanced = 0;
    for (uint32_t done = 0; done < total; done += Block_Size) {
        if (!Read_Block(first + done, out))
            return false;
        if (Current.Doubt) {
            if (!Read_Again(first, balanced, done + Block_Size, out))
                return false;
            balanced = done + Block_Size;
        }
        Block_Done(done + Block_Size);
    }
    if (total > 0 && !End_Quiet())
        return false;
    return !Current.Doubt || Read_Again(first, balanced, total, out);
}

bool Serial_Device_Session::Read_Again(uint32_t first, uint32_t from, uint32_t to, QByteArray& out)
{
    const Attempts saved = Save_Attempts();
    for (int round = 0; round < Timing_Values.Max_Block_Attempts; ++round) {
        if (!Settle(Timing_Values.Answered_Quiet_Ms, false))
            return false;
        Current.Doubt = false;
        for (uint32_t at = from; at < to; at += Block_Size) {
            QByteArray block;
            if (!Read_Block(first + at, block))
                return false;
            out.replace(at, Block_Size, block);
        }
        if (!End_Quiet())
            return false;
        if (!Current.Doubt) {
            Restore_Attempts(saved);
            return true;
        }
    }
    Give_Up(Device_Cause::Bad_Reply,
            QStringLiteral("the replies from %1 on cannot be matched to their requests (after %2 attempts)")
                .arg(Memory_Map::Address_Text(first + from))
                .arg(Timing_Values.Max_Block_Attempts));
    return false;
}

bool Serial_Device_Session::Read_Block(uint32_t address, QByteArray& out)
{
    for (;;) {
        const Result<Reply_Verdict> outcome = Exchange_Read(address);
        if (Is_Good(outcome)) {
            out.append(reinterpret_cast<const char*>(Link.buf_rd), Link.buf_count);
            Block_Good();
            return true;
        }
        if (!Retry_Later(outcome, address, Command_Read))
            return false;
    }
}

// A write request that has left the port whole may be stored, whatever
// comes back.
Result<Reply_Verdict> Serial_Device_Session::Exchange_Write(uint32_t address, const uint8_t* block)
{
    std::memcpy(Link.buf_rd, block, Block_Size);
    const Result<> sent = Link.send_data(Memory_Map::Program_Memory, address, Block_Size, Command_Write);
    if (!sent)
        return Fail(sent.Error_Message());
    Reached = true;
    const Result<Reply_Verdict> reply = Link.wait_ok();
    Note_Reply(reply);
    return reply;
}

Result<Reply_Verdict> Serial_Device_Session::Exchange_Read(uint32_t address)
{
    const Result<> sent = Link.send_command(Memory_Map::Program_Memory, address, Block_Size, Command_Read);
    if (!sent)
        return Fail(sent.Error_Message());
    const Result<Reply_Verdict> reply = Link.read_data();
    Note_Reply(reply);
    return reply;
}

void Serial_Device_Session::Note_Reply(const Result<Reply_Verdict>& reply)
{
    Device_Answered = Device_Answered || Link.Reply_Begun();
    if (Link.Take_Extra_Reply())
        Current.Doubt = true;
    if (Is_Good(reply))
        Current.Longest_Answer_Ms = std::max(Current.Longest_Answer_Ms, Link.Last_Answer_Ms());
}

// The end of a job: the line must go quiet with nothing left over. The
// quiet lasts the answered quiet time plus the slowest answer of the job
// (at most the settle time), long enough for the reply to a last request
// whose own reply was taken for an earlier one's.
bool Serial_Device_Session::End_Quiet()
{
    const int quiet =
        Timing_Values.Answered_Quiet_Ms + std::min(Current.Longest_Answer_Ms, Timing_Values.Settle_Quiet_Ms);
    const Result<Settled> settled = Link.Settle(quiet);
    if (!settled) {
        Port_Failed(settled.Error_Message());
        return false;
    }
    if (settled.Value().Reply_After_Ms >= 0)
        Device_Answered = true;
    if (settled.Value().Held_Reply || Link.Take_Extra_Reply())
        Current.Doubt = true;
    return true;
}

void Serial_Device_Session::Block_Good()
{
    Current.Failed_Attempts = 0;
    Current.Late_Reply_Ms = -1;
    Current.Last_Progress = Clock::now();
}

// The blocks read back in between count their attempts afresh; the time
// without progress runs on, so that a device stuck in between still ends
// the job in time.
Serial_Device_Session::Attempts Serial_Device_Session::Save_Attempts()
{
    const Attempts saved{Current.Failed_Attempts, Current.Late_Reply_Ms, Current.Last_Progress};
    Current.Failed_Attempts = 0;
    Current.Late_Reply_Ms = -1;
    return saved;
}

void Serial_Device_Session::Restore_Attempts(const Attempts& saved)
{
    Current.Failed_Attempts = saved.Failed;
    Current.Late_Reply_Ms = saved.Late_Reply_Ms;
    Current.Last_Progress = saved.Last_Progress;
}

// after_silence: the attempt got no reply in its wait, so a reply that
// comes now is a late one.
bool Serial_Device_Session::Settle(int quiet_ms, bool after_silence)
{
    const Result<Settled> settled = Link.Settle(quiet_ms);
    if (!settled) {
        Port_Failed(settled.Error_Message());
        return false;
    }
    if (settled.Value().Reply_After_Ms >= 0)
        Device_Answered = true;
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
    if (!Settle(begun ? Timing_Values.Answered_Quiet_Ms : Timing_Values.Settle_Quiet_Ms, !begun))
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
