#pragma once
// A device behind the worker interface, run on the test's thread: a job's
// data move at once, and the job then reports one more block done each
// time its state is polled, so the sequence follows it as it would a real one.
#include "Transfer_Worker.h"

#include <QByteArray>
#include <QStringList>

struct Fake_Device
{
    QByteArray Memory[2]; // contents of sections 0 and 1
    int Open_Result = 1;  // res_connessione after Start
    int Open_Errno = 0;
    int Write_Result = 1;     // forced refusal of write jobs when not 1
    int Read_Result = 1;      // forced refusal of read jobs when not 1
    bool Fail_Writes = false; // write jobs give up
    bool Fail_Reads = false;  // read jobs give up (after a partial file)
    bool Silent = false;      // write jobs give up without a single block done
    bool Late = false;        // write jobs give up without a block done: every acknowledge came too late
    int Corrupt_Section = -1; // stored byte to corrupt after a write
    int Corrupt_Offset = -1;

    int Worker_Count = 0;
    QString Started_Port;
    QStringList Jobs; // "write <section> <size>", "read <section> <dim> <file>"
};

class Fake_Worker : public Transfer_Worker
{
public:
    explicit Fake_Worker(Fake_Device& device) : Dev(device) { ++Dev.Worker_Count; }

    void Start(const QString& com_port) override;
    int res_connessione() const override { return Started ? Dev.Open_Result : 0; }
    int open_errno() const override { return Dev.Open_Errno; }
    Job_Start read_mem_prg(const QString& filename, uint8_t section, int32_t dim) override;
    Job_Start write_mem_prg(const QString& filename, uint8_t section, int32_t& dim) override;
    int stato() const override;
    uint32_t indice_memoria() const override { return Index; }
    uint32_t indice_memoria_start() const override { return First; }
    uint32_t indice_memoria_end() const override { return Last; }
    bool Job_Failed() const override { return Failed; }
    QString Job_Error() const override;
    bool Job_Unanswered() const override { return Failed && !Dev.Late; }

    static constexpr uint32_t Section_First[2] = {0x04000, 0x24000};
    static constexpr int Section_Size[2] = {131072, 16384};

private:
    void Begin(int state, uint8_t section, int32_t bytes, bool fail);

    Fake_Device& Dev;
    bool Started = false;
    mutable int State = 0;
    mutable uint32_t Index = 0;
    uint32_t First = 0, Last = 0;
    mutable bool Failed = false;
    bool Will_Fail = false;
};
