#include "Tarm_SER.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Boot_Frames;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Failed_Read_Pause_Ms = 10;
constexpr int Idle_Check_Ms = 100;

} // namespace

Tarm_SER::Tarm_SER(Link_Timing timing) : Timing_Values(timing), Link(timing)
{
    Wake_Fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    Link.Set_Wake_Fd(Wake_Fd);
}

Tarm_SER::~Tarm_SER()
{
    Stopping.store(true);
    if (Wake_Fd >= 0) {
        const uint64_t one = 1;
        (void)!::write(Wake_Fd, &one, sizeof one);
    }
    {
        std::lock_guard<std::mutex> lock(Wake_Mutex);
    }
    Wake.notify_all();
    if (Thread.joinable())
        Thread.join();
    if (Wake_Fd >= 0)
        ::close(Wake_Fd);
}

void Tarm_SER::Start()
{
    if (Thread.joinable())
        return;
    Thread = std::thread([this] { Execute(); });
}

bool Tarm_SER::Job_Failed() const
{
    std::lock_guard<std::mutex> lock(Result_Mutex);
    return Job_Gave_Up;
}

QString Tarm_SER::Job_Error() const
{
    std::lock_guard<std::mutex> lock(Result_Mutex);
    return Job_Error_Text;
}

void Tarm_SER::Reset_Job_Counters()
{
    Block_Pending = false;
    Block_Resent = false;
    Resent_Blocks.clear();
    Failed_Attempts = 0;
    Last_Progress = Clock::now();
    std::lock_guard<std::mutex> lock(Result_Mutex);
    Job_Gave_Up = false;
    Job_Error_Text.clear();
}

// Everything the worker reads for the job is written before stato; the
// release store publishes it to the worker's acquire load.
void Tarm_SER::Hand_Over(int new_stato)
{
    // The file changes hands: it must not stay bound to the caller's thread.
    FileHandle->moveToThread(nullptr);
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
    if (section >= 2 || Dim < 0 || static_cast<uint32_t>(Dim) > Section_Table[section].Size())
        return Job_Does_Not_Fit;
    const Memory_Section& s = Section_Table[section];
    tipo_memoria = 0;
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
    Reset_Job_Counters();
    Hand_Over(Stato_Read);
    return Job_Started;
}

Job_Start Tarm_SER::write_mem_prg(uint8_t section, int32_t& Dim)
{
    if (stato.load(std::memory_order_acquire) != Stato_Idle)
        return Job_Busy;
    if (section >= 2)
        return Job_Does_Not_Fit;
    const Memory_Section& s = Section_Table[section];
    auto file = std::make_unique<QFile>(filename);
    if (!file->open(QIODevice::ReadOnly))
        return Job_File_Error;
    const qint64 size = file->size();
    // A larger file would run past the section into the next area of the device.
    if (size > static_cast<qint64>(s.Size()))
        return Job_Does_Not_Fit;
    tipo_memoria = 0;
    indice_memoria_start.store(s.First);
    indice_memoria.store(s.First);
    indice_memoria_end.store(s.First + static_cast<uint32_t>(size) - 1);
    Dim = static_cast<int32_t>(size);
    FileHandle = std::move(file);
    Reset_Job_Counters();
    Hand_Over(Stato_Write);
    return Job_Started;
}

void Tarm_SER::init_SER()
{
    const Result<> opened = Link.init_SER(Com_Port.toStdString());
    Open_Errno.store(opened ? 0 : Link.Port().Last_Errno(), std::memory_order_release);
    res_connessione_.store(opened ? 1 : 0, std::memory_order_release);
}

void Tarm_SER::Execute()
{
    init_SER();
    while (!Stopping.load()) {
        const int s = stato.load(std::memory_order_acquire);
        if (s == Stato_Read) {
            Run_Read_Cycle();
        } else if (s == Stato_Write) {
            Run_Write_Cycle();
        } else {
            std::unique_lock<std::mutex> lock(Wake_Mutex);
            Wake.wait_for(lock, std::chrono::milliseconds(Idle_Check_Ms), [this] {
                return Stopping.load() || stato.load(std::memory_order_acquire) != Stato_Idle;
            });
        }
    }
    if (stato.load(std::memory_order_acquire) != Stato_Idle)
        Finish_Job(true, "the worker was stopped");
}

Result<Reply_Verdict> Tarm_SER::Exchange_Read(uint32_t address)
{
    const Result<> sent = Link.send_command(tipo_memoria, address, Block_Size, Command_Read);
    if (!sent)
        return Fail(sent.Error_Message());
    return Link.read_data();
}

Result<Reply_Verdict> Tarm_SER::Exchange_Write(uint32_t address)
{
    const Result<> sent = Link.send_data(tipo_memoria, address, Block_Size, Command_Write);
    if (!sent)
        return Fail(sent.Error_Message());
    return Link.wait_ok();
}

void Tarm_SER::Run_Read_Cycle()
{
    const uint32_t address = indice_memoria.load();
    if (address > indice_memoria_end.load())
        return Finish_Job(false, {});
    const Result<Reply_Verdict> outcome = Exchange_Read(address);
    if (!Is_Good(outcome))
        return Retry_Later(outcome, address, Command_Read);
    const auto bytes = reinterpret_cast<const char*>(Link.buf_rd);
    if (FileHandle->write(bytes, Link.buf_count) != Link.buf_count)
        return Finish_Job(true, "cannot write " + FileHandle->fileName() + ": " + FileHandle->errorString());
    Note_Progress();
    indice_memoria.store(address + Block_Size);
    if (address + Block_Size > indice_memoria_end.load())
        Finish_Job(false, {});
}

void Tarm_SER::Run_Write_Cycle()
{
    const uint32_t address = indice_memoria.load();
    if (address > indice_memoria_end.load())
        return Resent_Blocks.empty() ? Finish_Job(false, {}) : Verify_Next_Resent_Block();
    // A repeated block is sent again as it was: the file is read once per block.
    if (!Block_Pending && !Fill_Block_From_File())
        return Finish_Job(true, "cannot read " + FileHandle->fileName() + ": " + FileHandle->errorString());
    Block_Resent = Block_Resent || Block_Pending;
    Block_Pending = true;
    const Result<Reply_Verdict> outcome = Exchange_Write(address);
    if (!Is_Good(outcome))
        return Retry_Later(outcome, address, Command_Write);
    if (Block_Resent)
        Resent_Blocks[address] = QByteArray(reinterpret_cast<const char*>(Link.buf_rd), Block_Size);
    Block_Pending = false;
    Block_Resent = false;
    Note_Progress();
    indice_memoria.store(address + Block_Size);
    if (address + Block_Size > indice_memoria_end.load() && Resent_Blocks.empty())
        Finish_Job(false, {});
}

// A request without a complete reply in time may still be answered late;
// the line must go quiet before it is sent again, so that the late reply
// cannot pass for the one of the next attempt (neither an acknowledge nor
// a data reply names its block). A wrong reply is repeated at once (a
// write) or after a short pause (a read).
void Tarm_SER::Retry_Later(const Result<Reply_Verdict>& outcome, uint32_t address, int command)
{
    if (Note_Failed_Attempt(outcome, address))
        return;
    if (outcome.Value() == Reply_Verdict::Missing) {
        const Result<> settled = Link.Settle();
        if (!settled)
            Finish_Job(true, settled.Error_Message());
    } else if (command == Command_Read) {
        Pause_After_Failed_Read();
    }
}

// One block that was acknowledged only after a resend: read it back; when
// the device does not hold the bytes sent, write it again (and read it back
// once more on a later cycle).
void Tarm_SER::Verify_Next_Resent_Block()
{
    const auto block = Resent_Blocks.begin();
    const uint32_t address = block->first;
    const Result<Reply_Verdict> outcome = Exchange_Read(address);
    if (!Is_Good(outcome))
        return Retry_Later(outcome, address, Command_Read);
    if (std::memcmp(Link.buf_rd, block->second.constData(), Block_Size) == 0) {
        Resent_Blocks.erase(block);
        Note_Progress();
        if (Resent_Blocks.empty())
            Finish_Job(false, {});
        return;
    }
    if (Note_Failed_Attempt(Reply_Verdict::Bad, address))
        return;
    std::memcpy(Link.buf_rd, block->second.constData(), Block_Size);
    const Result<Reply_Verdict> rewritten = Exchange_Write(address);
    if (!Is_Good(rewritten))
        Retry_Later(rewritten, address, Command_Write);
}

bool Tarm_SER::Is_Good(const Result<Reply_Verdict>& outcome)
{
    return outcome && outcome.Value() == Reply_Verdict::Good;
}

void Tarm_SER::Note_Progress()
{
    Failed_Attempts = 0;
    Last_Progress = Clock::now();
}

bool Tarm_SER::Fill_Block_From_File()
{
    std::memset(Link.buf_rd, 0, sizeof Link.buf_rd);
    const qint64 got = FileHandle->read(reinterpret_cast<char*>(Link.buf_rd), Block_Size);
    return got >= 0;
}

// Counts a failed exchange; ends the job when repeating it is pointless or
// the bounds are reached. Returns true when the job has ended.
bool Tarm_SER::Note_Failed_Attempt(const Result<Reply_Verdict>& outcome, uint32_t address)
{
    if (!outcome) {
        Finish_Job(true, outcome.Error_Message());
        return true;
    }
    const QString where = QString::number(address, 16).toUpper().rightJustified(6, '0');
    ++Failed_Attempts;
    if (Failed_Attempts >= Timing_Values.Max_Block_Attempts) {
        Finish_Job(
            true,
            QString("no good reply for the block at %1 after %2 attempts").arg(where).arg(Failed_Attempts));
        return true;
    }
    if (Clock::now() - Last_Progress >= std::chrono::milliseconds(Timing_Values.Job_Stall_Ms)) {
        Finish_Job(
            true,
            QString("no block completed for %1 ms (block at %2)").arg(Timing_Values.Job_Stall_Ms).arg(where));
        return true;
    }
    return false;
}

void Tarm_SER::Pause_After_Failed_Read()
{
    std::unique_lock<std::mutex> lock(Wake_Mutex);
    Wake.wait_for(lock, std::chrono::milliseconds(Failed_Read_Pause_Ms), [this] { return Stopping.load(); });
}

// The file is closed before stato returns to 0, so that the caller may open
// it as soon as it sees the worker idle.
void Tarm_SER::Finish_Job(bool failed, const QString& why)
{
    QString reason = why;
    if (auto* save = dynamic_cast<QSaveFile*>(FileHandle.get())) {
        if (failed) {
            save->cancelWriting();
            save->commit(); // after cancelWriting this only closes and removes the temporary file
        } else if (!save->commit()) {
            failed = true;
            reason = "cannot save " + save->fileName() + ": " + save->errorString();
        }
    } else if (FileHandle) {
        FileHandle->close();
    }
    FileHandle.reset();
    {
        std::lock_guard<std::mutex> lock(Result_Mutex);
        Job_Gave_Up = failed;
        Job_Error_Text = reason;
    }
    stato.store(Stato_Idle, std::memory_order_release);
}
