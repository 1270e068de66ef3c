/*
 * Turns the calls of the worker interface into calls and field reads on one owned Tarm_SER. Start
 * creates its thread, and no job runs before that. The start methods set the file name first, then
 * open the file on the caller's thread and hand it over; after that the caller polls stato until
 * it is 0 and asks for the outcome.
 */
#include "Tarm_SER_Worker.h"

#include "Tarm_SER.h"

Tarm_SER_Worker::Tarm_SER_Worker() : Ser(std::make_unique<Tarm_SER>()) {}

Tarm_SER_Worker::Tarm_SER_Worker(const Link_Timing& timing) : Ser(std::make_unique<Tarm_SER>(timing)) {}

// Defined here because destroying the unique_ptr needs the complete Tarm_SER. Its destructor stops
// a running job and joins the thread.
Tarm_SER_Worker::~Tarm_SER_Worker() = default;

void Tarm_SER_Worker::Start(const QString& com_port)
{
    // The port name must be set first, as Start builds the session from it.
    Ser->Com_Port = com_port;
    Ser->Start();
}

int Tarm_SER_Worker::res_connessione() const
{
    return Ser->res_connessione();
}
int Tarm_SER_Worker::open_errno() const
{
    return Ser->open_errno();
}

Job_Start Tarm_SER_Worker::read_mem_prg(const QString& filename, uint8_t section, int32_t dim)
{
    // Harmless while a job runs: the worker uses the file already opened, not this name.
    Ser->filename = filename;
    return Ser->read_mem_prg(section, dim);
}

Job_Start Tarm_SER_Worker::write_mem_prg(const QString& filename, uint8_t section, int32_t& dim)
{
    Ser->filename = filename;
    return Ser->write_mem_prg(section, dim);
}

int Tarm_SER_Worker::stato() const
{
    // Acquire pairs with the release store that ends a job, so a caller that sees 0 also sees the
    // job's file closed.
    return Ser->stato.load(std::memory_order_acquire);
}
uint32_t Tarm_SER_Worker::indice_memoria() const
{
    return Ser->indice_memoria.load(std::memory_order_relaxed);
}
uint32_t Tarm_SER_Worker::indice_memoria_start() const
{
    return Ser->indice_memoria_start.load(std::memory_order_relaxed);
}
uint32_t Tarm_SER_Worker::indice_memoria_end() const
{
    return Ser->indice_memoria_end.load(std::memory_order_relaxed);
}
bool Tarm_SER_Worker::Job_Failed() const
{
    return Ser->Job_Failed();
}
QString Tarm_SER_Worker::Job_Error() const
{
    return Ser->Job_Error();
}

bool Tarm_SER_Worker::Job_Unanswered() const
{
    // Meaningful once stato is 0; other causes of failure give false.
    return Ser->Job_Failed() && Ser->Job_Outcome().Cause == Device_Cause::Silent_Device;
}
