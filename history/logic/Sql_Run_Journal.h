#pragma once
// The journal of device runs over Qt's SQL module. Begin and Finish may be
// called from any thread (plexor runs each device on a thread of its own):
// they hand their work to the journal's own thread, which alone holds the
// connection, and wait for it a bounded time, so that a database that
// hangs never holds a run up for longer than that. The connection is made
// on the first call; a journal that cannot be reached fails every call
// with the same message, and the run goes on unrecorded.
#include "Journal_Place.h"
#include "Run_Journal.h"
#include <memory>
#include <thread>

// The work handed to the journal's thread (defined where it is served).
struct Journal_Queue;

class Sql_Run_Journal : public Run_Journal
{
public:
    // wait_ms: the longest a call waits for the database.
    explicit Sql_Run_Journal(Journal_Place place, int wait_ms = 15000);
    ~Sql_Run_Journal() override;
    Sql_Run_Journal(const Sql_Run_Journal&) = delete;
    Sql_Run_Journal& operator=(const Sql_Run_Journal&) = delete;

    Result<qint64> Begin(const Run_Entry& entry) override;
    Result<void> Finish(qint64 id, const Run_Entry& entry) override;

    const Journal_Place& Place() const { return Where; }

private:
    Journal_Place Where;
    int Wait_Ms;
    std::shared_ptr<Journal_Queue> Queue;
    std::thread Worker;
};
