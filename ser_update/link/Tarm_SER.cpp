#include "Tarm_SER.h"

#include "Memory_Map.h"

#include <QFile>
#include <QSaveFile>

#include <chrono>

namespace {

constexpr int Idle_Check_Ms = 100;
const QString Stopped_Text = QStringLiteral("the worker was stopped");

bool Fits(uint8_t section, qint64 bytes)
{
    return section < Memory_Map::Section_Count && bytes >= 0
           && bytes <= static_cast<qint64>(Memory_Map::Sections[section].Size());
}

} // namespace

Tarm_SER::Tarm_SER(Link_Timing timing) : Timing_Values(timing) {}

Tarm_SER::~Tarm_SER()
{
    Stopping.store(true);
    if (Session)
        Session->Request_Stop();
    {
        std::lock_guard<std::mutex> lock(Wake_Mutex);
    }
    Wake.notify_all();
    if (Thread.joinable())
        Thread.join();
}

void Tarm_SER::Start()
{
    if (Thread.joinable())
        return;
    Session = std::make_unique<Serial_Device_Session>(Com_Port, Timing_Values);
    // The job's address follows the session's blocks: the next block to move.
    Session->Set_Block_Sink(
        [this](uint32_t done) { indice_memoria.store(indice_memoria_start.load() + done); });
    Thread = std::thread([this] { Execute(); });
}

bool Tarm_SER::Job_Failed() const
{
    std::lock_guard<std::mutex> lock(Result_Mutex);
    return !Last_Outcome.Ok();
}

QString Tarm_SER::Job_Error() const
{
    std::lock_guard<std::mutex> lock(Result_Mutex);
    return Last_Outcome.Detail;
}

Device_Outcome Tarm_SER::Job_Outcome() const
{
    std::lock_guard<std::mutex> lock(Result_Mutex);
    return Last_Outcome;
}

// Everything the worker reads for the job is written before stato; the
// release store publishes it to the worker's acquire load.
void Tarm_SER::Hand_Over(int new_stato)
{
    // The file changes hands: it must not stay bound to the caller's thread.
    FileHandle->moveToThread(nullptr);
    {
        std::lock_guard<std::mutex> lock(Result_Mutex);
        Last_Outcome = {};
    }
    stato.store(new_stato, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(Wake_Mutex);
    }
    Wake.notify_one();
}

Job_Start Tarm_SER::read_mem_prg(uint8_t section, int32_t Dim)
{
    if (stato.load(std::memory_order_acquire) != Stato_Idle)
        return Job_Busy;
    if (!Fits(section, Dim))
        return Job_Does_Not_Fit;
    const Memory_Map::Section& s = Memory_Map::Sections[section];
    Job_Section = section;
    indice_memoria_start.store(s.First);
    indice_memoria_end.store(Dim == 0 ? s.Last : s.First + static_cast<uint32_t>(Dim) - 1);
    indice_memoria.store(s.First);
    // The read-back is streamed into a temporary file of its own (created
    // exclusively beside the target) and renamed only when the whole job
    // succeeded: a read job that gives up leaves no file that could pass
    // for a read-back.
    auto file = std::make_unique<QSaveFile>(filename);
    if (!file->open(QIODevice::WriteOnly))
        return Job_File_Error;
    FileHandle = std::move(file);
    Hand_Over(Stato_Read);
    return Job_Started;
}

Job_Start Tarm_SER::write_mem_prg(uint8_t section, int32_t& Dim)
{
    if (stato.load(std::memory_order_acquire) != Stato_Idle)
        return Job_Busy;
    if (section >= Memory_Map::Section_Count)
        return Job_Does_Not_Fit;
    const Memory_Map::Section& s = Memory_Map::Sections[section];
    auto file = std::make_unique<QFile>(filename);
    if (!file->open(QIODevice::ReadOnly))
        return Job_File_Error;
    const qint64 size = file->size();
    // A larger file would run past the section into the next area of the device.
    if (!Fits(section, size))
        return Job_Does_Not_Fit;
    Job_Section = section;
    indice_memoria_start.store(s.First);
    indice_memoria.store(s.First);
    indice_memoria_end.store(s.First + static_cast<uint32_t>(size) - 1);
    Dim = static_cast<int32_t>(size);
    FileHandle = std::move(file);
    Hand_Over(Stato_Write);
    return Job_Started;
}

void Tarm_SER::init_SER()
{
    const Device_Outcome opened = Session->Open();
    Open_Errno.store(opened ? 0 : Session->Open_Errno(), std::memory_order_release);
    res_connessione_.store(opened ? 1 : 0, std::memory_order_release);
}

void Tarm_SER::Execute()
{
    init_SER();
    while (!Stopping.load()) {
        const int s = stato.load(std::memory_order_acquire);
        if (s == Stato_Read) {
            Run_Read_Job();
        } else if (s == Stato_Write) {
            Run_Write_Job();
        } else {
            std::unique_lock<std::mutex> lock(Wake_Mutex);
            Wake.wait_for(lock, std::chrono::milliseconds(Idle_Check_Ms), [this] {
                return Stopping.load() || stato.load(std::memory_order_acquire) != Stato_Idle;
            });
        }
    }
    if (stato.load(std::memory_order_acquire) != Stato_Idle)
        Finish_Job(Device_Failure(Device_Cause::Interrupted, Stopped_Text));
}

// The job covers the whole blocks that hold its bytes, and each good block
// goes into the file whole.
void Tarm_SER::Run_Read_Job()
{
    const uint32_t blocks_end = indice_memoria_end.load() - indice_memoria_start.load() + 1;
    const auto bytes = static_cast<int>((blocks_end + Memory_Map::Block_Size - 1) / Memory_Map::Block_Size
                                        * Memory_Map::Block_Size);
    QByteArray data;
    Device_Outcome outcome = Session->Read_Section(Job_Section, bytes, data);
    if (outcome && FileHandle->write(data) != data.size())
        outcome = Device_Failure(Device_Cause::Bad_Input,
                                 "cannot write " + FileHandle->fileName() + ": " + FileHandle->errorString());
    Finish_Job(outcome);
}

void Tarm_SER::Run_Write_Job()
{
    const qint64 size = static_cast<qint64>(indice_memoria_end.load()) + 1 - indice_memoria_start.load();
    QByteArray bytes = FileHandle->read(size);
    if (bytes.size() < size && FileHandle->error() != QFileDevice::NoError)
        return Finish_Job(Device_Failure(Device_Cause::Bad_Input, "cannot read " + FileHandle->fileName()
                                                                      + ": " + FileHandle->errorString()));
    if (bytes.size() < size) // a file that shrank since the start: zeros, as a short last block has
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    Finish_Job(Session->Write_Section(Job_Section, bytes));
}

// The file is closed before stato returns to 0, so that the caller may open
// it as soon as it sees the worker idle.
void Tarm_SER::Finish_Job(Device_Outcome outcome)
{
    if (outcome.Cause == Device_Cause::Interrupted)
        outcome.Detail = Stopped_Text;
    if (auto* save = dynamic_cast<QSaveFile*>(FileHandle.get())) {
        if (!outcome) {
            save->cancelWriting();
            save->commit(); // after cancelWriting this only closes and removes the temporary file
        } else if (!save->commit()) {
            outcome = Device_Failure(Device_Cause::Bad_Input,
                                     "cannot save " + save->fileName() + ": " + save->errorString());
        }
    } else if (FileHandle) {
        FileHandle->close();
    }
    FileHandle.reset();
    {
        std::lock_guard<std::mutex> lock(Result_Mutex);
        Last_Outcome = std::move(outcome);
    }
    stato.store(Stato_Idle, std::memory_order_release);
}
