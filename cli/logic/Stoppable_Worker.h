#pragma once
// A transfer worker that a stop request (SIGTERM) ends between two polls:
// the real worker is destroyed, which closes the port and ends its job as
// failed, and every later job is refused, so the sequence winds down
// through its own error paths instead of being cut off.
#include "Failure_Text.h"
#include "Transfer_Worker.h"
#include <atomic>
#include <memory>

class Stoppable_Worker : public Transfer_Worker
{
public:
    Stoppable_Worker(std::unique_ptr<Transfer_Worker> inner, const std::atomic<bool>* stop);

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

    bool Stopped() const { return !Inner; }

private:
    // Drops the real worker once a stop is asked for; true when it is gone.
    bool Check_Stop() const;

    mutable std::unique_ptr<Transfer_Worker> Inner;
    const std::atomic<bool>* Stop;
};
