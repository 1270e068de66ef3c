/*
 * Puts the common worker interface in front of a Tarm_SER, so that a caller follows a job through
 * virtual calls instead of atomic fields. Start has to be called for jobs to run, and a job's
 * result counts once stato is back at 0.
 */
#pragma once
// The update sequence's worker backed by the serial link's Tarm_SER thread.
#include "Transfer_Worker.h"

#include <memory>

// Declared only, so that users of this header do not pull in the thread and session headers.
class Tarm_SER;
struct Link_Timing;

class Tarm_SER_Worker : public Transfer_Worker
{
public:
    Tarm_SER_Worker();
    explicit Tarm_SER_Worker(const Link_Timing& timing);
    ~Tarm_SER_Worker() override;

    void Start(const QString& com_port) override;
    int res_connessione() const override;
    int open_errno() const override;
    Job_Start read_mem_prg(const QString& filename, uint8_t section, int32_t dim) override;
    Job_Start write_mem_prg(const QString& filename, uint8_t section, int32_t& dim) override;
    int stato() const override;
    uint32_t indice_memoria() const override;
    uint32_t indice_memoria_start() const override;
    uint32_t indice_memoria_end() const override;
    bool Job_Failed() const override;
    QString Job_Error() const override;
    bool Job_Unanswered() const override;

private:
    std::unique_ptr<Tarm_SER> Ser;
};
