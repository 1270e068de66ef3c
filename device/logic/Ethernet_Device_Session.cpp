/*
 * Runs an update or a read against a device's boot loader as a series of block requests. The part
 * methods are built from the range primitives, and those send their requests through Ask, which
 * turns a missing answer or a refusal into a typed cause. The first failure ends the step and
 * travels up unchanged except for a prefix on its detail. Write_Part records whether parts
 * succeeded, and Close relies on that record to decide whether the application may start, so Close
 * belongs after the last part. Request_Stop only raises a flag and wakes the client.
 */
#include "Ethernet_Device_Session.h"

#include "Memory_Map.h"

#include <utility>
#include <vector>

using namespace Lan_Protocol;

namespace {

// A request nobody answers: an address where nothing ever answered cannot
// be reached; a device that answered before has fallen silent.
Device_Cause Cause_Of(Lan_Failure failure, bool answered_before)
{
    // The two failures that reach the end, Unusable_Address and None, both become Port_Missing.
    switch (failure) {
    case Lan_Failure::Stopped:
        return Device_Cause::Interrupted;
    case Lan_Failure::No_Answer:
        return answered_before ? Device_Cause::Silent_Device : Device_Cause::Unreachable;
    case Lan_Failure::Unusable_Address:
    case Lan_Failure::None:
        break;
    }
    return Device_Cause::Port_Missing;
}

// The same failure with its detail after a prefix that says which step failed.
Device_Outcome Prefixed(Device_Outcome outcome, const QString& prefix)
{
    // A success passes through untouched, so callers can wrap a step without testing it first.
    if (!outcome.Ok())
        outcome.Detail = prefix + outcome.Detail;
    return outcome;
}

// One range of a part: where it goes and what it holds.
struct Part_Range
{
    uint32_t Address;
    QByteArray Bytes;
};

// Turns the bytes of the ranges of one part into the part's percent.
class Part_Percent
{
public:
    // The sink is kept by reference, so it must outlive this object.
    Part_Percent(const Progress_Sink& sink, qint64 total) : Sink(sink), Total(total) {}
    // The progress of the range that starts after `before` bytes of the part.
    Range_Progress Range(qint64 before) const
    {
        // The function holds a pointer to this Part_Percent, which therefore has to stay alive
        // while the range is moved. It ignores the range's own total, because the percent is
        // measured against the whole part.
        return [this, before](qint64 done, qint64) {
            // A part of 1000 bytes with read-back has a Total of 2000: 500 bytes written give 25,
            // and 500 bytes verified after the write give (1000 + 500) * 100 / 2000 = 75. The test
            // on Total avoids a division by zero, and the product is formed in 64 bits before it
            // is narrowed to int.
            if (Sink && Total > 0)
                Sink(int((before + done) * 100 / Total));
        };
    }

private:
    const Progress_Sink& Sink;
    qint64 Total;
};

} // namespace

Ethernet_Device_Session::Ethernet_Device_Session(QString address, uint16_t boot_port,
                                                 Lan_Client_Timing timing)
    : Address(std::move(address)), Boot_Port(boot_port), Timing(timing), Client(timing)
{
    // The client asks this function whether to stop, so one flag ends the waits of every request
    // made through Client. It captures this; the atomic member already keeps the session from
    // being copied or moved.
    Client.Stop_Requested = [this] { return Stop.load(); };
}

void Ethernet_Device_Session::Set_Pump(std::function<void()> pump)
{
    Client.Pump = std::move(pump);
}

void Ethernet_Device_Session::Set_Wait(Event_Wait* wait)
{
    Client.Wait = wait;
}

void Ethernet_Device_Session::Request_Stop()
{
    // The flag is raised before the wake, so that a wait that ends because of it finds the stop
    // already requested. Nothing in this class lowers the flag again.
    Stop = true;
    Client.Wake();
}

void Ethernet_Device_Session::Aim(QString address, uint16_t boot_port)
{
    Address = std::move(address);
    Boot_Port = boot_port;
}

Device_Outcome Ethernet_Device_Session::Stamped(Device_Outcome outcome) const
{
    // Wrote belongs to the session and not to one step, so a read that fails after a successful
    // write still carries it.
    outcome.Reached_Device = Wrote;
    return outcome;
}

Device_Outcome Ethernet_Device_Session::Open()
{
    if (const Result<> opened = Client.Open(Address, Boot_Port); !opened)
        return Stamped(Device_Failure(Device_Cause::Port_Missing, opened.Error_Message()));
    return Stamped({});
}

Device_Outcome Ethernet_Device_Session::Ask(const Packet& request, Packet& reply)
{
    const Result<Packet> answer = Client.Transact(request);
    // Answered still holds the state before this request here, which is what Cause_Of needs to
    // tell an unreachable address from a device that fell silent.
    if (!answer)
        return Device_Failure(Cause_Of(Client.Last_Failure(), Answered), answer.Error_Message());
    // Set before the acknowledge is decoded, because a refusal is an answer too: a later silence
    // then counts as Silent_Device. The caller's reply is assigned only once the request was
    // accepted.
    Answered = true;
    if (const Result<> ack = Decode_Acknowledge(answer.Value()); !ack)
        return Device_Failure(Device_Cause::Refused_Block, ack.Error_Message());
    reply = answer.Value();
    return {};
}

// The application restarts into the boot loader without a reply; the
// pause gives it the time to do so.
Device_Outcome Ethernet_Device_Session::Enter_Boot_Loader(uint16_t application_port, int pause_ms)
{
    // A separate client talks to the application's port, so Client is not re-aimed by this step.
    Lan_Client application(Timing);
    Result<> sent = application.Open(Address, application_port);
    if (!sent)
        return Stamped(Device_Failure(
            Device_Cause::Port_Missing,
            QStringLiteral("cannot reach the application port: %1").arg(sent.Error_Message())));
    sent = application.Send_Only(Command_Request(Op_Go_To_Boot));
    if (!sent)
        return Stamped(Device_Failure(Device_Cause::Port_Missing, sent.Error_Message()));
    // The pause runs on the session's Client because that is the one whose Stop_Requested watches
    // the flag; a stop during the pause ends it as Interrupted.
    if (!Client.Idle(pause_ms))
        return Stamped(Device_Failure(Device_Cause::Interrupted, Lan_Client::Stopped_Message));
    return Stamped({});
}

Device_Outcome Ethernet_Device_Session::Info(uint32_t& memory_size)
{
    Packet reply;
    if (Device_Outcome asked = Ask(Info_Request(), reply); !asked)
        return Stamped(asked);
    const Result<uint32_t> size = Decode_Info_Reply(reply);
    // The device did answer and accept the request, so a size that cannot be decoded is a
    // Bad_Reply. memory_size keeps its old value on any failure.
    if (!size)
        return Stamped(Device_Failure(Device_Cause::Bad_Reply, size.Error_Message()));
    memory_size = size.Value();
    return Stamped({});
}

Device_Outcome Ethernet_Device_Session::Check_Fits(uint32_t address, qint64 length)
{
    uint32_t memory_size = 0;
    if (Device_Outcome asked = Info(memory_size); !asked)
        return asked;
    // The sum is made in 64 bits: 0xFFFFFF00 + 0x200 would wrap to 0x100 in 32 bits and seem to
    // fit. A range that ends exactly at the memory size is accepted.
    if (quint64(address) + quint64(length) > memory_size)
        return Stamped(
            Device_Failure(Device_Cause::Bad_Input,
                           QStringLiteral("%1 bytes at %2 pass the end of the device memory (%3 bytes)")
                               .arg(length)
                               .arg(Memory_Map::Address_Text(address))
                               .arg(memory_size)));
    return Stamped({});
}

Device_Outcome Ethernet_Device_Session::Erase(uint32_t address, qint64 length)
{
    for (qint64 at = 0; at < length; at += Max_Block) {
        // The last block is only what remains, so nothing past address + length is erased. A
        // length of 0 sends no request and succeeds.
        const uint16_t block = uint16_t(qMin(qint64(Max_Block), length - at));
        Packet reply;
        if (Device_Outcome erased = Ask(Erase_Request(address + uint32_t(at), block), reply); !erased)
            return Stamped(erased);
    }
    return Stamped({});
}

Device_Outcome Ethernet_Device_Session::Write_Range(uint8_t bank, uint32_t address, const QByteArray& bytes,
                                                    const Range_Progress& progress, bool read_back)
{
    // With read-back each byte counts twice, once written and once compared, so 300 bytes make a
    // total of 600 and the verification goes on from 300.
    const qint64 total = read_back ? 2 * qint64(bytes.size()) : bytes.size();
    for (int at = 0; at < bytes.size(); at += Max_Block) {
        const QByteArray block = bytes.mid(at, Max_Block);
        Packet reply;
        if (Device_Outcome written = Ask(Write_Request(bank, address + uint32_t(at), block), reply); !written)
            return Stamped(written);
        Wrote = true;
        if (progress)
            progress(at + block.size(), total);
    }
    // Comparison starts only after the last block is written. Empty bytes send nothing and
    // succeed, which is why the part methods refuse empty input before they come here.
    if (read_back)
        return Stamped(Verify_Range(bank, address, bytes, progress, bytes.size(), total));
    return Stamped({});
}

Device_Outcome Ethernet_Device_Session::Read_Range(uint8_t bank, uint32_t address, qint64 length,
                                                   QByteArray& out, const Range_Progress& progress)
{
    // The size of out is the read position: the next address and the bytes still wanted both
    // follow from it, so it has to start empty. After a failure out keeps the blocks read so far.
    out.clear();
    while (out.size() < length) {
        const uint16_t block = uint16_t(qMin(qint64(Max_Block), length - out.size()));
        Packet reply;
        if (Device_Outcome asked = Ask(Read_Request(bank, address + uint32_t(out.size()), block), reply);
            !asked)
            return Stamped(asked);
        const Result<QByteArray> read = Decode_Read_Reply(reply);
        if (!read)
            return Stamped(Device_Failure(Device_Cause::Bad_Reply, read.Error_Message()));
        out += read.Value();
        if (progress)
            progress(out.size(), length);
    }
    return Stamped({});
}

// Reads the range block by block and stops at the first block that
// differs.
Device_Outcome Ethernet_Device_Session::Verify_Range(uint8_t bank, uint32_t address, const QByteArray& bytes,
                                                     const Range_Progress& progress, qint64 done_before,
                                                     qint64 total)
{
    for (int at = 0; at < bytes.size(); at += Max_Block) {
        const uint32_t block_address = address + uint32_t(at);
        const int length = qMin(Max_Block, int(bytes.size()) - at);
        QByteArray held;
        // No progress is passed down, since Read_Range would count from 0 again for each block;
        // the position within the whole range is reported below instead.
        if (Device_Outcome read = Read_Range(bank, block_address, length, held); !read)
            return read;
        if (held != bytes.mid(at, length))
            return Device_Failure(Device_Cause::Read_Back_Differs,
                                  QStringLiteral("read-back differs in the block at %1")
                                      .arg(Memory_Map::Address_Text(block_address)));
        if (progress)
            progress(done_before + at + length, total);
    }
    return {};
}

Device_Outcome Ethernet_Device_Session::Write_Code_Checksum(uint8_t bank, uint32_t address,
                                                            const QByteArray& firmware, bool read_back)
{
    // The empty progress function keeps these few bytes out of the percent, so a firmware write
    // reaches 100 before its checksum is sent.
    return Prefixed(Write_Range(bank, address, Memory_Map::Code_Checksum(firmware), {}, read_back),
                    QStringLiteral("code checksum: "));
}

Device_Outcome Ethernet_Device_Session::Write_Internal_Data(uint8_t bank, uint32_t address,
                                                            const QByteArray& bytes)
{
    return Prefixed(Write_Range(bank, address, bytes), QStringLiteral("internal data: "));
}

Device_Outcome Ethernet_Device_Session::Start_Application()
{
    Packet reply;
    // Unlike the jump into the boot loader, this command is expected to be acknowledged, and a
    // refusal comes back as Refused_Block.
    return Stamped(Ask(Command_Request(Op_Go_To_App), reply));
}

Device_Outcome Ethernet_Device_Session::Write_Part(Device_Part part, const Device_Content& content,
                                                   bool read_back, const Progress_Sink& progress)
{
    // Starts as a success; each step below runs only while done is still good, so the first
    // failure is the one returned.
    Device_Outcome done;
    if (part == Device_Part::Firmware) {
        const QByteArray& firmware = content.Firmware;
        const Part_Percent percent(progress, read_back ? 2 * qint64(firmware.size()) : firmware.size());
        if (firmware.isEmpty())
            done = Device_Failure(Device_Cause::Bad_Input, QStringLiteral("the firmware is empty"));
        if (done)
            done = Check_Fits(Memory_Map::Firmware_Address, firmware.size());
        if (done)
            done = Write_Range(Memory_Map::Program_Bank, Memory_Map::Firmware_Address, firmware,
                               percent.Range(0), read_back);
        // The checksum goes last, after the firmware was written and, when asked, compared. A
        // firmware write that failed therefore never gets its new checksum.
        if (done)
            done = Write_Code_Checksum(Memory_Map::Program_Bank, Memory_Map::Code_Checksum_Address, firmware,
                                       read_back);
    } else {
        done = Write_Configuration(content, read_back, progress);
    }
    // A failure is remembered for good: writing the part again with success raises Parts_Written
    // but does not clear Part_Failed, so Close still leaves the application stopped.
    if (done)
        ++Parts_Written;
    else
        Part_Failed = true;
    return Stamped(done);
}

// bankK1.bin, then bankK2.bin: each checked against the memory size,
// written and read back on its own.
Device_Outcome Ethernet_Device_Session::Write_Configuration(const Device_Content& content, bool read_back,
                                                            const Progress_Sink& progress)
{
    const std::vector<Part_Range> ranges = {{Memory_Map::Record_Image_Address, content.Record_Image},
                                            {Memory_Map::ID_Table_1_Address, content.ID_Tables}};
    const qint64 passes = read_back ? 2 : 1;
    const Part_Percent percent(progress, passes * (content.Record_Image.size() + content.ID_Tables.size()));
    qint64 before = 0;
    // The second range is looked at only after the first is finished, so an error in bankK2.bin
    // can be reported when bankK1.bin is already in the device.
    for (const Part_Range& range : ranges) {
        if (range.Bytes.isEmpty())
            return Device_Failure(Device_Cause::Bad_Input, QStringLiteral("no configuration to write at %1")
                                                               .arg(Memory_Map::Address_Text(range.Address)));
        if (Device_Outcome fits = Check_Fits(range.Address, range.Bytes.size()); !fits)
            return fits;
        Device_Outcome written =
            Write_Range(Memory_Map::Data_Bank, range.Address, range.Bytes, percent.Range(before), read_back);
        if (!written)
            return written;
        // Moves the start of the next range past both passes. With 2048 and 1024 bytes and
        // read-back the total is 6144, and the second range starts at 4096, which is 66 percent.
        before += passes * range.Bytes.size();
    }
    return {};
}

Device_Outcome Ethernet_Device_Session::Read_Part(Device_Part part, const Device_Content& shape,
                                                  Device_Content& held, const Progress_Sink& progress)
{
    // Pairs each range with the piece of held that receives it. Only the size of the bytes taken
    // from shape matters; their content is never compared.
    std::vector<std::pair<Part_Range, QByteArray*>> ranges;
    uint8_t bank = Memory_Map::Program_Bank;
    if (part == Device_Part::Firmware) {
        ranges.push_back({{Memory_Map::Firmware_Address, shape.Firmware}, &held.Firmware});
        // The checksum's length is fixed, so a block of zeros stands in for its shape. Its bytes
        // count in the percent here.
        ranges.push_back(
            {{Memory_Map::Code_Checksum_Address, QByteArray(Memory_Map::Code_Checksum_Size, '\0')},
             &held.Code_Checksum});
    } else {
        bank = Memory_Map::Data_Bank;
        ranges.push_back({{Memory_Map::Record_Image_Address, shape.Record_Image}, &held.Record_Image});
        ranges.push_back({{Memory_Map::ID_Table_1_Address, shape.ID_Tables}, &held.ID_Tables});
    }
    qint64 total = 0;
    for (const auto& range : ranges)
        total += range.first.Bytes.size();
    const Part_Percent percent(progress, total);
    qint64 before = 0;
    for (const auto& [range, out] : ranges) {
        if (Device_Outcome read =
                Read_Range(bank, range.Address, range.Bytes.size(), *out, percent.Range(before));
            !read)
            return read;
        // An empty piece adds nothing and sends no request; its counterpart in held ends up empty.
        // If a range fails, the pieces read before it stay in held.
        before += range.Bytes.size();
    }
    return Stamped({});
}

Device_Outcome Ethernet_Device_Session::Close()
{
    // These cases return success without sending anything, so a failed or stopped write has to be
    // known from the outcome of Write_Part, not from Close.
    if (Application_Started || Parts_Written == 0 || Part_Failed || Stop)
        return Stamped({});
    // Set before the request, so a second Close does not send the command again even when the
    // first attempt failed.
    Application_Started = true;
    return Prefixed(Start_Application(), QStringLiteral("written, but the application did not start: "));
}
