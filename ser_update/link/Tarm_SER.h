#pragma once
// The serial updater's worker thread: owns the port and runs one block
// transfer job at a time (read a program-memory section into a file, or
// write a file into a section), followed by the GUI thread through its fields.
#include "Boot_Link.h"
#include "Job_Start.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class QFileDevice;

// Program-memory sections of the device (addresses inclusive).
struct Memory_Section
{
    uint32_t First;
    uint32_t Last;
    uint32_t Size() const { return Last - First + 1; }
};
constexpr Memory_Section Section_Table[2] = {{0x04000, 0x23FFF}, {0x24000, 0x27FFF}};

class Tarm_SER
{
public:
    explicit Tarm_SER(Link_Timing timing = {});
    ~Tarm_SER(); // stops and joins the thread (ends a running job as failed)
    Tarm_SER(const Tarm_SER&) = delete;
    Tarm_SER& operator=(const Tarm_SER&) = delete;

    QString Com_Port; // set before Start()
    void Start();     // creates the thread; its first act is init_SER

    int res_connessione() const { return res_connessione_.load(std::memory_order_acquire); }
    int open_errno() const { return Open_Errno.load(std::memory_order_acquire); }

    QString filename; // file of the next job (caller's thread only)
    // Job_File_Error: the file cannot be created; Job_Does_Not_Fit: no such
    // section or Dim beyond it. Dim 0 reads the whole section, else the
    // blocks holding Dim bytes.
    Job_Start read_mem_prg(uint8_t section, int32_t Dim);
    // Job_File_Error: the file cannot be opened; Job_Does_Not_Fit: the file
    // is larger than the section (or no such section). Dim receives the
    // file's size when the job starts.
    Job_Start write_mem_prg(uint8_t section, int32_t& Dim);

    std::atomic<int> stato{0}; // 0 idle, 5 read job, 6 write job (release/acquire)
    std::atomic<uint32_t> indice_memoria{0}, indice_memoria_start{0}, indice_memoria_end{0};

    bool Job_Failed() const;   // the last job gave up; valid once stato is 0
    QString Job_Error() const; // why (empty after a good job)

    static constexpr int Stato_Idle = 0;
    static constexpr int Stato_Read = 5;
    static constexpr int Stato_Write = 6;

    const Link_Timing& Timing() const { return Timing_Values; }

private:
    void Execute();
    void init_SER();
    void Run_Read_Cycle();
    void Run_Write_Cycle();
    Result<Reply_Verdict> Exchange_Read(uint32_t address);
    Result<Reply_Verdict> Exchange_Write(uint32_t address);
    void Retry_Later(const Result<Reply_Verdict>& outcome, uint32_t address, int command);
    void Verify_Next_Resent_Block();
    static bool Is_Good(const Result<Reply_Verdict>& outcome);
    void Note_Progress();
    bool Note_Failed_Attempt(const Result<Reply_Verdict>& outcome, uint32_t address);
    void Finish_Job(bool failed, const QString& why);
    bool Fill_Block_From_File();
    void Reset_Job_Counters();
    void Hand_Over(int new_stato);
    void Pause_After_Failed_Read();

    Link_Timing Timing_Values;
    Boot_Link Link;
    std::atomic<int> res_connessione_{0};
    std::atomic<int> Open_Errno{0};
    int tipo_memoria = 0;

    // Job state handed over through stato: written by the start methods before
    // stato, read by the worker after it has seen stato.
    std::unique_ptr<QFileDevice> FileHandle;
    bool Block_Pending = false; // buf_rd holds a block not yet acknowledged
    bool Block_Resent = false;  // the pending block has been sent more than once
    // Blocks acknowledged only after a resend, with the bytes sent: the
    // acknowledge carries no address, so these are read back and compared
    // before the job counts as done.
    std::map<uint32_t, QByteArray> Resent_Blocks;
    int Failed_Attempts = 0;
    std::chrono::steady_clock::time_point Last_Progress;

    mutable std::mutex Result_Mutex;
    bool Job_Gave_Up = false;
    QString Job_Error_Text;

    std::atomic<bool> Stopping{false};
    int Wake_Fd = -1; // readable once the owner stops: ends any wait on the port
    std::mutex Wake_Mutex;
    std::condition_variable Wake;
    std::thread Thread;
};
