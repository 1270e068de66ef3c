#pragma once
// The serial updater's worker thread: owns the port and runs one block
// transfer job at a time (read a program-memory section into a file, or
// write a file into a section), followed by the GUI thread through its fields.
#include "Boot_Link.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class QFileDevice;

// Program-memory sections of the device (addresses inclusive).
struct Memory_Section
{
    uint32_t first;
    uint32_t last;
    uint32_t Size() const { return last - first + 1; }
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
    int open_errno() const { return open_errno_.load(std::memory_order_acquire); }

    QString filename; // file of the next job (caller's thread only)
    // 1 started, -1 busy, -2 file cannot be created, -3 no such section or Dim
    // beyond it. Dim 0 reads the whole section, else the blocks holding Dim bytes.
    int read_mem_prg(uint8_t section, int32_t Dim);
    // 1 started, -1 busy, -2 file cannot be opened, -3 file larger than the section
    // (or no such section); Dim receives the file's size when the job starts.
    int write_mem_prg(uint8_t section, int32_t& Dim);

    std::atomic<int> stato{0}; // 0 idle, 5 read job, 6 write job (release/acquire)
    std::atomic<uint32_t> indice_memoria{0}, indice_memoria_start{0}, indice_memoria_end{0};

    bool job_failed() const;   // the last job gave up; valid once stato is 0
    QString job_error() const; // why (empty after a good job)

    static constexpr int Stato_Idle = 0;
    static constexpr int Stato_Read = 5;
    static constexpr int Stato_Write = 6;

private:
    void Execute();
    void init_SER();
    void Run_Read_Cycle();
    void Run_Write_Cycle();
    bool Note_Failed_Attempt(Link_Result result);
    void Finish_Job(bool failed, const QString& why);
    bool Fill_Block_From_File();
    void Reset_Job_Counters();
    void Hand_Over(int new_stato);
    void Pause_After_Failed_Read();

    Link_Timing timing_;
    Boot_Link link_;
    std::atomic<int> res_connessione_{0};
    std::atomic<int> open_errno_{0};
    int tipo_memoria = 0;

    // Job state handed over through stato: written by the start methods before
    // stato, read by the worker after it has seen stato.
    std::unique_ptr<QFileDevice> FileHandle;
    bool block_pending_ = false; // buf_rd holds a block not yet acknowledged
    int failed_attempts_ = 0;
    std::chrono::steady_clock::time_point last_progress_;

    mutable std::mutex result_mutex_;
    bool job_failed_ = false;
    QString job_error_;

    std::atomic<bool> stopping_{false};
    int wake_fd_ = -1; // readable once the owner stops: ends any wait on the port
    std::mutex wake_mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};
