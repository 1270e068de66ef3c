#pragma once
// One device on a serial port, over bytes: program-memory sections are
// written and read one block per exchange with the boot loader. A block
// without a good reply is asked for again once the line has gone quiet, so
// that no reply to an earlier attempt can pass for the repeat's; a block
// counts as written only on its own acknowledge, and one acknowledged only
// after a resend is read back before the write counts as done. Every
// failure comes back with its cause. All calls but Request_Stop belong to
// one thread.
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
    // Reads as many bytes as expected holds and compares: Read_Back_Differs
    // names the first address whose byte differs.
    Device_Outcome Compare_Section(uint8_t section, const QByteArray& expected,
                                   const Progress_Sink& progress = {});

    // Firmware goes into section 0 (content.Firmware), the configuration
    // into section 1 (content.Bank_Table). With read_back the progress runs
    // to 50 for the write and on to 100 for the read-back.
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

    struct Job
    {
        uint32_t Total = 0; // bytes of whole blocks the job moves
        int Percent = -1;
        Progress_Sink Progress;
        int Failed_Attempts = 0;
        int Late_Reply_Ms = -1;      // a reply to the current block came this late (-1: none)
        bool Silent_Attempt = false; // an attempt on the current block got no reply at all
        Clock::time_point Last_Progress;
        Device_Outcome Ended; // the failure that ended the job
        bool Failed = false;
    };

    Device_Outcome Check_Ready();
    void Begin_Job(uint32_t total, const Progress_Sink& progress);
    void Block_Done(uint32_t done);
    Device_Outcome End_Job();

    bool Write_Block(uint32_t address, const uint8_t* block, std::map<uint32_t, QByteArray>& resent);
    bool Verify_Resent_Block(std::map<uint32_t, QByteArray>& resent);
    bool Read_Block(uint32_t address, QByteArray& out);
    Result<Reply_Verdict> Exchange_Write(uint32_t address, const uint8_t* block);
    Result<Reply_Verdict> Exchange_Read(uint32_t address);

    bool Retry_Later(const Result<Reply_Verdict>& outcome, uint32_t address, int command);
    bool Count_Failed_Attempt(uint32_t address, Trouble trouble, int command);
    bool Block_Good();
    bool Settle(int quiet_ms, bool after_silence, int command);
    void Note_Answer();
    void Give_Up(Device_Cause cause, const QString& detail);
    void Port_Failed(const QString& detail);
    Device_Cause Cause_Of(Trouble trouble) const;
    QString Give_Up_Detail(Trouble trouble, uint32_t address, int command, const QString& why) const;

    QString Path;
    Link_Timing Timing_Values;
    Boot_Link Link;
    int Failed_Open_Errno = 0;
    // At least one byte reached the device: a write was acknowledged, or a
    // write request went to a device that had answered.
    bool Reached = false;
    bool Device_Answered = false; // any reply (not line ends alone) came from the device
    Block_Sink On_Block;
    Job Current;

    std::atomic<bool> Stop_Requested{false};
    int Wake_Fd = -1; // readable once a stop is requested: ends any wait on the port
};
