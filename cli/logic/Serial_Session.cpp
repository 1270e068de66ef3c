/*
 * Makes blocking calls out of a Transfer_Worker by polling its state every 10 ms on the calling
 * thread. Open comes first, since Read_Section starts its job on the same worker. The worker
 * delivers a section as a file, which is read back into memory.
 */
#include "Serial_Session.h"
#include "Port_Problem.h"
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Poll_Ms = 10;

// From 100 to 300 with the position at 150, this gives 50 * 100 / 200 = 25. An empty span gives 0
// instead of a division by zero.
int Percent_Of(const Transfer_Worker& w)
{
    const uint64_t span = w.indice_memoria_end() - w.indice_memoria_start();
    const uint64_t done = w.indice_memoria() - w.indice_memoria_start();
    return span == 0 ? 0 : int(qMin<uint64_t>(100, done * 100 / span));
}

} // namespace

Serial_Session::Serial_Session(std::unique_ptr<Transfer_Worker> worker) : Worker(std::move(worker)) {}

Result<> Serial_Session::Open(const QString& port)
{
    Worker->Start(port);
    QElapsedTimer clock;
    clock.start();
    while (Worker->res_connessione() != 1) {
        Open_Errno = Worker->open_errno();
        // An error number ends the wait at once; after a time-out Open_Errno is still 0, and
        // Port_Open_Problem gets that.
        if (Open_Errno != 0 || clock.elapsed() > Open_Timeout_Ms) {
            const Port_Problem problem = Port_Open_Problem(port, Open_Errno);
            return Fail(problem.Advice.isEmpty()
                            ? problem.Reason
                            : QStringLiteral("%1 (%2)").arg(problem.Reason, problem.Advice));
        }
        QThread::msleep(Poll_Ms);
    }
    return {};
}

Result<QByteArray> Serial_Session::Read_Section(uint8_t section, int32_t bytes,
                                                const std::function<void(int percent)>& progress)
{
    // The folder and its file are deleted when this object goes out of scope, on every return.
    QTemporaryDir folder;
    if (!folder.isValid())
        return Fail(QStringLiteral("cannot create a temporary folder: %1").arg(folder.errorString()));
    const QString path = folder.filePath(QStringLiteral("section.b79"));
    const Job_Start started = Worker->read_mem_prg(path, section, bytes);
    if (started != Job_Started)
        return Fail(QStringLiteral("the read of section %1 was refused (%2)").arg(section).arg(started));
    while (Worker->stato() != 0) {
        if (progress)
            progress(Percent_Of(*Worker));
        QThread::msleep(Poll_Ms);
    }
    if (Worker->Job_Failed())
        return Fail(QStringLiteral("reading section %1 failed: %2").arg(section).arg(Worker->Job_Error()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    // A longer file is accepted and cut below: 300 bytes for 256 asked give the first 256.
    if (data.size() < bytes)
        return Fail(QStringLiteral("section %1: %2 bytes read, %3 expected")
                        .arg(section)
                        .arg(data.size())
                        .arg(bytes));
    return data.left(bytes);
}
