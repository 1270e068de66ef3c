#pragma once
// What the update sequence needs of the serial worker: open the port, run
// one block-transfer job at a time, report progress and the job's end.
// The program hands in the real worker; tests hand in a fake device.
#include "Job_Start.h"

#include <QString>
#include <cstdint>

class Transfer_Worker
{
public:
    virtual ~Transfer_Worker() = default;

    // Starts the worker's thread, whose first act is to open `com_port`.
    virtual void Start(const QString& com_port) = 0;
    // 1 once the port is open; 0 before and when opening failed.
    virtual int res_connessione() const = 0;
    // errno of a failed open (EACCES: the user may not use the device).
    virtual int open_errno() const = 0;

    // Start a job (Job_Started, or why not: Job_Busy, Job_File_Error,
    // Job_Does_Not_Fit). `dim` of a write receives the file's size.
    virtual Job_Start read_mem_prg(const QString& filename, uint8_t section, int32_t dim) = 0;
    virtual Job_Start write_mem_prg(const QString& filename, uint8_t section, int32_t& dim) = 0;

    // 0 idle, 5 read job running, 6 write job running.
    virtual int stato() const = 0;
    virtual uint32_t indice_memoria() const = 0;
    virtual uint32_t indice_memoria_start() const = 0;
    virtual uint32_t indice_memoria_end() const = 0;

    // The last job gave up (valid once stato() is 0), and why.
    virtual bool Job_Failed() const = 0;
    virtual QString Job_Error() const = 0;
    // The last job gave up because the device never answered at all: not
    // late, not refusing, not garbled.
    virtual bool Job_Unanswered() const = 0;
};
