#pragma once
// One device on a serial port, over bytes: program-memory sections are
// written and read one block per exchange with the boot loader. A block
// without a good reply is asked for again once the line has gone quiet.
// Since no reply names its block, every reply is accounted for: each
// request gets one, and each job ends with a quiet line and nothing left
// over. Where the account does not balance, the device's own memory
// settles it: the blocks whose replies may have been taken for another's
// are read back, and those that differ written again, before the job goes
// on or ends. Every failure comes back with its cause. All calls but
// Request_Stop belong to one thread.
#include "Boot_Link.h"
#include "Device_Session.h"
#include "Link_Timing.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

// The cause of a port that cannot be opened, from the errno of the open.
Device_Cause Open_Failure_Cause(int err);

class Serial_Device_Session : public Device_Session
{
public:
    // port_path: a device path, or a name in /dev ("ttyUSB0").
    explicit Serial_Device_Session(QString port_path, Link_Timing timing = {});
    ~Serial_Device_Session() override;
    Serial_Device_Session(const Serial_Device_Session&) = delete;
    Serial_Device_Session& operator=(const Serial_Device_Session&) = delete;

    // Opens the port (Permission, Port_Missing or Busy when it cannot be).
    Device_Outcome Open() override;
    // The errno of the last open that failed (0: none failed).
    int Open_Errno() const { return Failed_Open_Errno; }

    // Writes bytes into the section from its first address, the last block
    // padded with zeros. Bad_Input when there is no such section or the bytes
    // do not fit into it.
    Device_Outcome Write_Section(uint8_t section, const QByteArray& bytes,
                                 const Progress_Sink& progress = {});
    // Reads the whole blocks that hold the first `bytes` bytes of the section;
    // out receives those bytes.
    Device_Outcome Read_Section(uint8_t section, int bytes, QByteArray& out,
                                const Progress_Sink& progress = {});
    // Reads as many bytes as expected holds and compares: a block that
    // differs is read again (Reread_Attempts) before Read_Back_Differs
    // names the first address whose byte differs.
    Device_Outcome Compare_Section(uint8_t section, const QByteArray& expected,
                                   const Progress_Sink& progress = {});

    // Firmware goes into section 0 (content.Firmware), the configuration
    // into section 1 (content.Bank_Table). With read_back the progress runs
    // to 50 for the write and on to 100 for the read-back, and a write in
    // doubt is settled by that read-back instead of one of its own.
    Device_Outcome Write_Part(Device_Part part, const Device_Content& content, bool read_back,
                              const Progress_Sink& progress) override;
    Device_Outcome Read_Part(Device_Part part, const Device_Content& shape, Device_Content& held,
                             const Progress_Sink& progress) override;
    // Closes the port.
    Device_Outcome Close() override;
    // From any thread: the running wait ends at once, and so does every later one.
    void Request_Stop() override;

    // Called after every completed block with the count of the section's
    // bytes moved so far (whole blocks): for a caller that follows a
    // transfer by address rather than by percent.
    using Block_Sink = std::function<void(uint32_t done_bytes)>;
    void Set_Block_Sink(Block_Sink sink) { On_Block = std::move(sink); }

    const Link_Timing& Timing() const { return Timing_Values; }

private:
    // The port's problem in words, with what fixes it.
    QString Open_Failure_Detail() const;

    using Clock = std::chrono::steady_clock;

    // What went wrong with the last failed attempt on the current block;
    // it names the cause when the block is given up.
    enum class Trouble
    {
        Silent,
        Incomplete,
        Refused,
        Garbled,
        Differs
    };

    // Blocks by address, with the 128 bytes sent or expected.
    using Block_Map = std::map<uint32_t, QByteArray>;

    struct Job
    {
        uint32_t Total = 0; // bytes of whole blocks the job moves
        int Percent = -1;
        Progress_Sink Progress;
        int Failed_Attempts = 0;
        int Late_Reply_Ms = -1; // a reply to the current block came this late (-1: none)
        Clock::time_point Last_Progress;
        // The replies since the last balanced point may not all be their
        // requests' own: a reply left over, one request answered twice, a
        // refusal, or an acknowledge missing or late.
        bool Doubt = false;
        int Longest_Answer_Ms = 0; // the slowest good reply of the job
        Device_Outcome Ended;      // the failure that ended the job
        bool Failed = false;
    };

    // What a block's attempts have met so far: kept while other blocks are
    // read back in between.
    struct Attempts
    {
        int Failed = 0;
        int Late_Reply_Ms = -1;
        Clock::time_point Last_Progress;
    };

    Device_Outcome Check_Ready();
    Device_Outcome Check_Write(uint8_t section, const QByteArray& bytes);
    void Begin_Job(uint32_t total, const Progress_Sink& progress);
    void Block_Done(uint32_t done);
    Device_Outcome End_Job();

    bool Write_Blocks(uint32_t first, const QByteArray& bytes, bool settle_now);
    bool Write_Block(uint32_t address, const QByteArray& block, Block_Map& unsettled, bool settle_now);
    bool Settle_Doubt(Block_Map& unsettled);
    bool Read_Back_And_Rewrite(Block_Map blocks);
    bool Read_Blocks(uint32_t first, uint32_t total, QByteArray& out);
    bool Read_Again(uint32_t first, uint32_t from, uint32_t to, QByteArray& out);
    bool Read_Block(uint32_t address, QByteArray& out);
    bool Confirm_Differences(Block_Map& differing, Block_Map& held);
    Device_Outcome Verify_Section(uint8_t section, const QByteArray& expected, bool rewrite,
                                  const Progress_Sink& progress);
    Result<Reply_Verdict> Exchange_Write(uint32_t address, const uint8_t* block);
    Result<Reply_Verdict> Exchange_Read(uint32_t address);
    void Note_Reply(const Result<Reply_Verdict>& reply);
    bool End_Quiet();

    bool Retry_Later(const Result<Reply_Verdict>& outcome, uint32_t address, int command);
    bool Count_Failed_Attempt(uint32_t address, Trouble trouble, int command);
    void Block_Good();
    Attempts Save_Attempts();
    void Restore_Attempts(const Attempts& saved);
    bool Settle(int quiet_ms, bool after_silence);
    void Give_Up(Device_Cause cause, const QString& detail);
    void Port_Failed(const QString& detail);
    Device_Cause Cause_Of(Trouble trouble) const;
    QString Give_Up_Detail(Trouble trouble, uint32_t address, int command, const QString& why) const;

    QString Path;
    Link_Timing Timing_Values;
    Boot_Link Link;
    int Failed_Open_Errno = 0;
    // A write request has left the port whole: the device may hold its
    // bytes, whether or not an acknowledge came.
    bool Reached = false;
    bool Device_Answered = false; // any reply (not line ends alone) came from the device
    Block_Sink On_Block;
    Job Current;

    std::atomic<bool> Stop_Requested{false};
    int Wake_Fd = -1; // readable once a stop is requested: ends any wait on the port
};
