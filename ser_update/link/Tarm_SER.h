#pragma once
// The serial updater's worker thread: runs one transfer job at a time
// (read a program-memory section into a file, or write a file into a
// section), followed by the GUI thread through its fields. The transfer
// itself is the device layer's serial session; this thread moves the
// job's file to and from bytes and turns the session's progress into the
// next block's address.
#include "Job_Start.h"
#include "Link_Timing.h"
#include "Serial_Device_Session.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class QFileDevice;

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
    // The last job's outcome with its cause; valid once stato is 0.
    Device_Outcome Job_Outcome() const;

    static constexpr int Stato_Idle = 0;
    static constexpr int Stato_Read = 5;
    static constexpr int Stato_Write = 6;

    const Link_Timing& Timing() const { return Timing_Values; }

private:
    void Execute();
    void init_SER();
    void Run_Read_Job();
    void Run_Write_Job();
    void Finish_Job(Device_Outcome outcome);
    void Hand_Over(int new_stato);

    Link_Timing Timing_Values;
    std::unique_ptr<Serial_Device_Session> Session; // made by Start(), used by the thread alone
    std::atomic<int> res_connessione_{0};
    std::atomic<int> Open_Errno{0};

    // Job state handed over through stato: written by the start methods before
    // stato, read by the worker after it has seen stato.
    uint8_t Job_Section = 0;
    std::unique_ptr<QFileDevice> FileHandle;

    mutable std::mutex Result_Mutex;
    Device_Outcome Last_Outcome;

    std::atomic<bool> Stopping{false};
    std::mutex Wake_Mutex;
    std::condition_variable Wake;
    std::thread Thread;
};
