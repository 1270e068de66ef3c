/*
 * Turns the options into a command line, runs the simulator as a child process and follows it
 * through the lines it prints. Start() returns only after the expected port lines have arrived,
 * and a memory dump is requested by signal and confirmed by a line in the same way. Both waits
 * take their lines from one shared buffer and drop those that do not match, so they must ask for
 * lines in the order the simulator prints them. Memory contents and the exchange log travel
 * through files in the temporary folder, not through the pipe.
 */
#include "Device_Sim_Runner.h"

#include "Write_File_Atomic.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <csignal>

namespace {

constexpr int Start_Timeout_Ms = 10000;
constexpr int Dump_Timeout_Ms = 10000;

QString Join(const std::vector<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(',');
}

} // namespace

Device_Sim_Runner::Device_Sim_Runner(Device_Sim_Options options) : options_(std::move(options)) {}

Device_Sim_Runner::~Device_Sim_Runner()
{
    // Gives the program the chance to end by itself; the destructor of QProcess alone would kill
    // it. The temporary folder is removed only afterwards, when the members are destroyed.
    Stop();
}

QString Device_Sim_Runner::Program_Path()
{
    const QString from_env = qEnvironmentVariable("DEVICE_SIM_PROGRAM");
    // The macro of the same name holds the built-in path. A variable that is set but empty counts
    // as not set.
    return from_env.isEmpty() ? QStringLiteral(DEVICE_SIM_PROGRAM) : from_env;
}

QString Device_Sim_Runner::Port_Path() const
{
    return dir_.filePath("ttySIM");
}
QString Device_Sim_Runner::Dump_Dir() const
{
    return dir_.filePath("dump");
}

bool Device_Sim_Runner::Start()
{
    if (!dir_.isValid() || !QDir().mkpath(Dump_Dir())) {
        error_ = "cannot create a work folder";
        return false;
    }
    // The fill byte is passed in hexadecimal without a prefix: 255 becomes "ff".
    QStringList args{"--link",     Port_Path(),
                     "--dump-dir", Dump_Dir(),
                     "--log",      dir_.filePath("exchanges.log"),
                     "--fill",     QString::number(options_.fill, 16)};
    const QByteArray* loads[2] = {&options_.section0, &options_.section1};
    for (int s = 0; s < 2; ++s) {
        // An empty section gets no load option and so keeps the fill byte throughout. Otherwise
        // the index picks both names: section 1 is written to load1.bin and passed with --load1.
        if (loads[s]->isEmpty())
            continue;
        const QString path = dir_.filePath(QString("load%1.bin").arg(s));
        const Result<> written = Write_File_Atomic(path, *loads[s]);
        if (!written) {
            error_ = written.Error_Message();
            return false;
        }
        args << QString("--load%1").arg(s) << path;
    }
    if (options_.pace)
        args << "--pace";
    if (options_.program_ms > 0)
        args << "--program-ms" << QString::number(options_.program_ms);
    const std::pair<const char*, const std::vector<int>*> faults[] = {
        {"--drop-ack", &options_.drop_ack},
        {"--bad-checksum", &options_.bad_checksum},
        {"--cut-reply", &options_.cut_reply},
        {"--stray", &options_.stray},
        {"--late-reply", &options_.late_reply}};
    for (const auto& f : faults)
        if (!f.second->empty())
            args << f.first << Join(*f.second);
    if (options_.silent_after > 0)
        args << "--silent-after" << QString::number(options_.silent_after);
    if (options_.hangup_after > 0)
        args << "--hangup-after" << QString::number(options_.hangup_after);
    // 0 is a valid address here, and a valid delay for ack_tail_ms below, so -1 means off for
    // both, unlike the options where 0 does.
    if (options_.corrupt_byte >= 0)
        args << "--corrupt-byte" << QString::number(options_.corrupt_byte, 16);
    if (!options_.late_reply.empty())
        args << "--late-ms" << QString::number(options_.late_ms);
    if (options_.ack_tail_ms >= 0)
        args << "--ack-tail-ms" << QString::number(options_.ack_tail_ms);
    // Port 0 lets the system choose a free port, so several simulators can run side by side. The
    // number chosen is known only from the line read further down.
    if (options_.udp)
        args << "--udp"
             << "127.0.0.1:0"
             << "--udp-app-port"
             << "0";
    if (options_.udp_drop_every > 0)
        args << "--udp-drop-every" << QString::number(options_.udp_drop_every);
    args << options_.extra_args;

    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(Program_Path(), args);
    if (!process_->waitForStarted(Start_Timeout_Ms)) {
        error_ = "cannot start " + Program_Path() + ": " + process_->errorString();
        return false;
    }
    // A started process does not yet have a port. Waiting for this line keeps the caller from
    // opening the link too early.
    if (!Wait_For_Line(Port_Path(), Start_Timeout_Ms)) {
        error_ = "device-sim did not report its port";
        return false;
    }
    if (options_.udp && !Wait_For(Start_Timeout_Ms, [this](const QString& line) {
            if (!line.startsWith("udp "))
                return false;
            udp_port_ = static_cast<uint16_t>(line.section(':', -1).toUInt());
            return true;
        })) {
        error_ = "device-sim did not report its UDP port";
        return false;
    }
    return true;
}

QByteArray Device_Sim_Runner::Ethernet_Memory()
{
    if (!Dump_Memory())
        return {};
    QFile file(QDir(Dump_Dir()).filePath("ethernet.bin"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Device_Sim_Runner::Wait_For_Line(const QString& wanted, int timeout_ms)
{
    return Wait_For(timeout_ms, [&wanted](const QString& line) { return line == wanted; });
}

// Hands each complete line to the predicate once and removes it from pending_, matching or not.
// Lines after the match stay there for the next call, as does a line whose end has not arrived.
bool Device_Sim_Runner::Wait_For(int timeout_ms, const std::function<bool(const QString&)>& wanted)
{
    QDeadlineTimer deadline(timeout_ms);
    for (;;) {
        int eol;
        while ((eol = pending_.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending_.left(eol));
            pending_.remove(0, eol + 1);
            if (wanted(line))
                return true;
        }
        // Checked only after the buffered lines, so a line that has already arrived still counts
        // when the time is up or the program has ended.
        if (deadline.hasExpired() || process_->state() != QProcess::Running)
            return false;
        process_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        pending_ += process_->readAllStandardOutput();
    }
}

bool Device_Sim_Runner::Dump_Memory()
{
    if (!process_ || process_->state() != QProcess::Running) {
        error_ = "device-sim is not running";
        return false;
    }
    ::kill(static_cast<pid_t>(process_->processId()), SIGUSR1);
    // The counter goes up even when the wait fails. If "dumped 1" comes too late, the next call
    // waits for "dumped 2" and skips it, so an old dump is not taken for the new one.
    if (!Wait_For_Line(QString("dumped %1").arg(++dumps_), Dump_Timeout_Ms)) {
        error_ = "device-sim did not dump its memory";
        return false;
    }
    return true;
}

// Each call asks for a fresh dump, so the running simulator is needed, and two calls in a row may
// show different moments.
QByteArray Device_Sim_Runner::Section(int section)
{
    if (!Dump_Memory())
        return {};
    QFile file(QDir(Dump_Dir()).filePath(QString("section%1.bin").arg(section)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Device_Sim_Runner::Log_Lines() const
{
    QFile file(dir_.filePath("exchanges.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Splits a line such as "12 W 1F80 stored cut" into number 12, kind W, address 0x1F80 and the
// outcome "stored cut", which may hold several words. Lines with fewer than four fields are left
// out.
std::vector<Device_Sim_Runner::Exchange> Device_Sim_Runner::Exchanges() const
{
    std::vector<Exchange> list;
    for (const QString& line : Log_Lines()) {
        const QStringList f = line.split(' ');
        if (f.size() < 4)
            continue;
        Exchange e;
        e.number = f[0].toInt();
        // Two spaces in a row give an empty field, which has no first character to take.
        e.kind = f[1].isEmpty() ? '?' : f[1][0].toLatin1();
        e.address = f[2].toUInt(nullptr, 16);
        e.outcome = f.mid(3).join(' ');
        list.push_back(e);
    }
    return list;
}

// Asks first and kills only after five seconds. A second call does nothing, because the process
// pointer is then null. The folder stays until the runner is destroyed, so the log can still be
// read after stopping.
void Device_Sim_Runner::Stop()
{
    if (!process_)
        return;
    if (process_->state() == QProcess::Running) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(2000);
        }
    }
    process_.reset();
}
