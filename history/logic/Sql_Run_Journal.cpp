#include "Sql_Run_Journal.h"
#include "Journal_Database.h"
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>

using Journal_Work = std::function<void(Journal_Database* db, const QString& failure)>;

// Shared by the callers and the journal's thread, and kept alive by both,
// so that a call that stopped waiting never leaves the thread a dangling
// promise.
struct Journal_Queue
{
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<Journal_Work> Work;
    bool Ending = false; // no more work comes
    bool Done = false;   // the thread has ended
};

namespace {

std::optional<Journal_Work> Next_Work(Journal_Queue& queue)
{
    std::unique_lock<std::mutex> held(queue.Lock);
    queue.Wake.wait(held, [&] { return queue.Ending || !queue.Work.empty(); });
    if (queue.Work.empty())
        return std::nullopt;
    Journal_Work next = std::move(queue.Work.front());
    queue.Work.pop_front();
    return next;
}

// The journal's thread: connects at the first piece of work, then runs
// each in the order it came. After a failed connection every piece gets
// the connection's failure.
void Serve(const Journal_Place& place, Journal_Queue& queue)
{
    std::unique_ptr<Journal_Database> db;
    QString failure;
    bool tried = false;
    while (const std::optional<Journal_Work> next = Next_Work(queue)) {
        if (!tried) {
            tried = true;
            db = std::make_unique<Journal_Database>();
            if (const Result<void> open = db->Open(place); !open) {
                failure = open.Error_Message();
                db.reset();
            }
        }
        (*next)(db.get(), failure);
    }
    db.reset(); // the connection ends on the thread that made it
    const std::lock_guard<std::mutex> held(queue.Lock);
    queue.Done = true;
    queue.Wake.notify_all();
}

template <typename T, typename Job>
std::future<Result<T>> Hand_Over(Journal_Queue& queue, Job job)
{
    auto promise = std::make_shared<std::promise<Result<T>>>();
    std::future<Result<T>> future = promise->get_future();
    {
        const std::lock_guard<std::mutex> held(queue.Lock);
        queue.Work.push_back([promise, job](Journal_Database* db, const QString& failure) {
            promise->set_value(db ? job(*db) : Result<T>(Fail(failure)));
        });
    }
    queue.Wake.notify_all();
    return future;
}

template <typename T>
Result<T> Wait_For(std::future<Result<T>>& future, int wait_ms, const Journal_Place& place)
{
    if (future.wait_for(std::chrono::milliseconds(wait_ms)) != std::future_status::ready)
        return Fail(QStringLiteral("the journal %1 did not answer within %2 s")
                        .arg(place.Shown())
                        .arg(wait_ms / 1000.0));
    return future.get();
}

} // namespace

Sql_Run_Journal::Sql_Run_Journal(Journal_Place place, int wait_ms)
    : Where(std::move(place)), Wait_Ms(wait_ms), Queue(std::make_shared<Journal_Queue>())
{
    Worker = std::thread([queue = Queue, place = Where] { Serve(place, *queue); });
}

Sql_Run_Journal::~Sql_Run_Journal()
{
    std::unique_lock<std::mutex> held(Queue->Lock);
    Queue->Ending = true;
    Queue->Wake.notify_all();
    // What was handed over is written before the program goes on; a
    // database that hangs is left behind after the callers' wait.
    const bool done =
        Queue->Wake.wait_for(held, std::chrono::milliseconds(Wait_Ms), [&] { return Queue->Done; });
    held.unlock();
    if (done)
        Worker.join();
    else
        Worker.detach();
}

Result<qint64> Sql_Run_Journal::Begin(const Run_Entry& entry)
{
    std::future<Result<qint64>> done =
        Hand_Over<qint64>(*Queue, [entry](Journal_Database& db) { return db.Insert(entry); });
    return Wait_For(done, Wait_Ms, Where);
}

Result<void> Sql_Run_Journal::Finish(qint64 id, const Run_Entry& entry)
{
    std::future<Result<void>> done =
        Hand_Over<void>(*Queue, [id, entry](Journal_Database& db) { return db.Complete(id, entry); });
    return Wait_For(done, Wait_Ms, Where);
}
