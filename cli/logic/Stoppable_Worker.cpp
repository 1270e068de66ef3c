/*
 * Forwards each call to the real worker until the stop flag is seen, then answers for it. Most
 * calls go through Check_Stop first, so a mere status query can be what destroys the worker. Only
 * the flag is atomic; Inner is not, so all calls belong on one thread.
 */
#include "Stoppable_Worker.h"

Stoppable_Worker::Stoppable_Worker(std::unique_ptr<Transfer_Worker> inner, const std::atomic<bool>* stop)
    : Inner(std::move(inner)), Stop(stop)
{}

bool Stoppable_Worker::Check_Stop() const
{
    // Cannot be undone: clearing the flag later does not bring the worker back. With a null flag
    // pointer no stop ever happens.
    if (Inner && Stop && Stop->load())
        Inner.reset();
    return !Inner;
}

void Stoppable_Worker::Start(const QString& com_port)
{
    if (!Check_Stop())
        Inner->Start(com_port);
}

int Stoppable_Worker::res_connessione() const
{
    return Check_Stop() ? 0 : Inner->res_connessione();
}

int Stoppable_Worker::open_errno() const
{
    return Check_Stop() ? 0 : Inner->open_errno();
}

Job_Start Stoppable_Worker::read_mem_prg(const QString& filename, uint8_t section, int32_t dim)
{
    return Check_Stop() ? Job_Busy : Inner->read_mem_prg(filename, section, dim);
}

Job_Start Stoppable_Worker::write_mem_prg(const QString& filename, uint8_t section, int32_t& dim)
{
    // When refused, `dim` keeps the caller's value.
    return Check_Stop() ? Job_Busy : Inner->write_mem_prg(filename, section, dim);
}

int Stoppable_Worker::stato() const
{
    return Check_Stop() ? 0 : Inner->stato();
}

uint32_t Stoppable_Worker::indice_memoria() const
{
    // The three index getters do not look at the flag; they give 0 once another call has dropped
    // the worker.
    return Inner ? Inner->indice_memoria() : 0;
}

uint32_t Stoppable_Worker::indice_memoria_start() const
{
    return Inner ? Inner->indice_memoria_start() : 0;
}

uint32_t Stoppable_Worker::indice_memoria_end() const
{
    return Inner ? Inner->indice_memoria_end() : 0;
}

bool Stoppable_Worker::Job_Failed() const
{
    // A dropped worker counts as a failed job, and Job_Error then gives the interruption as its
    // cause.
    return Check_Stop() || Inner->Job_Failed();
}

QString Stoppable_Worker::Job_Error() const
{
    return Check_Stop() ? Interrupted_Message : Inner->Job_Error();
}
