/*
 * Runs device-sim as a child process and talks to it through command-line options, signals, its
 * standard output and files in a temporary folder. Start turns the options into arguments,
 * launches the program and waits for the lines that report its port. Later dumps are requested by
 * signal and confirmed by another output line, after which the files are read. Wait_For handles
 * all of that output through the shared Pending buffer and discards the lines it passes over, so
 * waits must follow the order in which the program prints.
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

// Bytes as device-sim's text options take them: printable characters as
// they are, anything else (and the backslash) as \xHH.
QString Escaped(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes) {
        // Through unsigned char, as a plain char may be negative from 0x80 up and would not give
        // two hex digits. CR LF becomes \x0d\x0a, and a backslash \x5c.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return text;
}

} // namespace

Device_Sim_Runner::Device_Sim_Runner(Device_Sim_Options options) : Options(std::move(options)) {}

Device_Sim_Runner::~Device_Sim_Runner()
{
    // Ends the program while the temporary folder still exists; the folder is a member and goes
    // only after this body.
    Stop();
}

QString Device_Sim_Runner::Program_Path()
{
    // A variable that is set but empty counts as unset.
    const QString from_env = qEnvironmentVariable("DEVICE_SIM_PROGRAM");
    return from_env.isEmpty() ? QStringLiteral(DEVICE_SIM_PROGRAM) : from_env;
}

QString Device_Sim_Runner::Port_Path() const
{
    return Dir.filePath("ttySIM");
}
QString Device_Sim_Runner::Dump_Dir() const
{
    return Dir.filePath("dump");
}

// Launching, the port line and the UDP line each have their own 10 s limit, so a failing start can
// take up to about 30 s. After a failure past the launch the process object stays until Stop or
// the destructor.
bool Device_Sim_Runner::Start()
{
    if (!Dir.isValid() || !QDir().mkpath(Dump_Dir())) {
        Last_Error = "cannot create a work folder";
        return false;
    }
    // The fill value is passed in hex without a prefix, 255 as "ff"; the corrupt address further
    // down is written the same way.
    QStringList args{"--link",     Port_Path(),
                     "--dump-dir", Dump_Dir(),
                     "--log",      Dir.filePath("exchanges.log"),
                     "--fill",     QString::number(Options.Fill, 16)};
    const QByteArray* loads[2] = {&Options.Section0, &Options.Section1};
    for (int s = 0; s < 2; ++s) {
        if (loads[s]->isEmpty())
            continue;
        // Written before the launch, because the program loads its sections while starting up. An
        // empty section gets no option and keeps the fill value.
        const QString path = Dir.filePath(QString("load%1.bin").arg(s));
        const Result<> written = Write_File_Atomic(path, *loads[s]);
        if (!written) {
            Last_Error = written.Error_Message();
            return false;
        }
        args << QString("--load%1").arg(s) << path;
    }
    if (Options.Pace)
        args << "--pace";
    if (Options.Program_Ms > 0)
        args << "--program-ms" << QString::number(Options.Program_Ms);
    const std::pair<const char*, const std::vector<int>*> faults[] = {
        {"--drop-ack", &Options.Drop_Ack},     {"--bad-checksum", &Options.Bad_Checksum},
        {"--cut-reply", &Options.Cut_Reply},   {"--stray", &Options.Stray},
        {"--late-reply", &Options.Late_Reply}, {"--refuse-write", &Options.Refuse_Write},
        {"--dup-reply", &Options.Dup_Reply},   {"--stale-reply", &Options.Stale_Reply}};
    for (const auto& f : faults)
        if (!f.second->empty())
            args << f.first << Join(*f.second);
    // Silent takes precedence: 0 is passed even if Silent_After is 5. With neither set the option
    // is left out.
    if (Options.Silent_After > 0 || Options.Silent)
        args << "--silent-after" << QString::number(Options.Silent ? 0 : Options.Silent_After);
    // Tests whether a prefix is set, not whether it has bytes: an empty prefix is passed as an
    // empty argument, while an unset one leaves the program's default.
    if (Options.Ack_Prefix)
        args << "--ack-prefix" << Escaped(*Options.Ack_Prefix);
    if (!Options.Ack_Suffix.isEmpty())
        args << "--ack-suffix" << Escaped(Options.Ack_Suffix);
    if (!Options.Stray_Text.isEmpty())
        args << "--stray-text" << Escaped(Options.Stray_Text);
    const std::pair<const char*, int> every[] = {
        {"--dup-ack-every", Options.Dup_Ack_Every},   {"--drop-ack-every", Options.Drop_Ack_Every},
        {"--stray-every", Options.Stray_Every},       {"--cut-read-every", Options.Cut_Read_Every},
        {"--bad-read-every", Options.Bad_Read_Every},
    };
    for (const auto& [option, n] : every)
        if (n > 0)
            args << option << QString::number(n);
    // One gap serves both kinds of doubled reply, so either of them brings it in.
    if (Options.Dup_Ack_Every > 0 || !Options.Dup_Reply.empty())
        args << "--dup-ms" << QString::number(Options.Dup_Ms);
    if (Options.Hangup_After > 0)
        args << "--hangup-after" << QString::number(Options.Hangup_After);
    // Compared with 0 inclusively, since address 0 can be corrupted too; the delays below likewise
    // allow 0 and use -1 for off.
    if (Options.Corrupt_Byte >= 0)
        args << "--corrupt-byte" << QString::number(Options.Corrupt_Byte, 16);
    if (!Options.Late_Reply.empty())
        args << "--late-ms" << QString::number(Options.Late_Ms);
    if (Options.Ack_Tail_Ms >= 0)
        args << "--ack-tail-ms" << QString::number(Options.Ack_Tail_Ms);
    if (Options.Split_Ack_Ms >= 0)
        args << "--split-ack-ms" << QString::number(Options.Split_Ack_Ms);
    if (Options.Stall_After > 0)
        args << "--stall-after" << QString::number(Options.Stall_After) << "--stall-ms"
             << QString::number(Options.Stall_Ms);
    // Port 0 asks for free ports, so runners working side by side do not collide; the real number
    // is read from the output below.
    if (Options.Udp)
        args << "--udp"
             << "127.0.0.1:0"
             << "--udp-app-port"
             << "0";
    if (Options.Udp_Drop_Every > 0)
        args << "--udp-drop-every" << QString::number(Options.Udp_Drop_Every);
    args << Options.Extra_Args;

    Process = std::make_unique<QProcess>();
    // Errors go straight to the caller's own error stream, and standard output is left for the
    // lines Wait_For reads.
    Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Process->start(Program_Path(), args);
    if (!Process->waitForStarted(Start_Timeout_Ms)) {
        Last_Error = "cannot start " + Program_Path() + ": " + Process->errorString();
        return false;
    }
    // The program prints its link only after the terminal is open and the UDP ports are bound, so
    // the port can be used once this line has come.
    if (!Wait_For_Line(Port_Path(), Start_Timeout_Ms)) {
        Last_Error = "device-sim did not report its port";
        return false;
    }
    if (Options.Udp && !Wait_For(Start_Timeout_Ms, [this](const QString& line) {
            if (!line.startsWith("udp "))
                return false;
            Bound_Udp_Port = static_cast<uint16_t>(line.section(':', -1).toUInt());
            return true;
        })) {
        Last_Error = "device-sim did not report its UDP port";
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

bool Device_Sim_Runner::Wait_For(int timeout_ms, const std::function<bool(const QString&)>& wanted)
{
    QDeadlineTimer deadline(timeout_ms);
    for (;;) {
        int eol;
        // Takes whole lines only; a piece without its line end stays in Pending until the rest
        // arrives. Lines after the match stay there too, for the next wait.
        while ((eol = Pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(Pending.left(eol));
            Pending.remove(0, eol + 1);
            if (wanted(line))
                return true;
        }
        if (deadline.hasExpired() || Process->state() != QProcess::Running)
            return false;
        // At least 1 ms, so the wait keeps a positive limit even when the deadline runs out just
        // after the check.
        Process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        Pending += Process->readAllStandardOutput();
    }
}

bool Device_Sim_Runner::Dump_Memory()
{
    if (!Process || Process->state() != QProcess::Running) {
        Last_Error = "device-sim is not running";
        return false;
    }
    ::kill(static_cast<pid_t>(Process->processId()), SIGUSR1);
    // Each request expects its own number. If the wait for "dumped 1" times out, the next call
    // looks for "dumped 2" and passes over the late first answer.
    if (!Wait_For_Line(QString("dumped %1").arg(++Dumps), Dump_Timeout_Ms)) {
        Last_Error = "device-sim did not dump its memory";
        return false;
    }
    return true;
}

QByteArray Device_Sim_Runner::Section(int section)
{
    // Every call asks for a new dump, so the bytes reflect the memory at that moment. An empty
    // result may also mean the file could not be opened, in which case Error() is not updated.
    if (!Dump_Memory())
        return {};
    QFile file(QDir(Dump_Dir()).filePath(QString("section%1.bin").arg(section)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Device_Sim_Runner::Log_Lines() const
{
    QFile file(Dir.filePath("exchanges.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

std::vector<Device_Sim_Runner::Exchange> Device_Sim_Runner::Exchanges() const
{
    std::vector<Exchange> list;
    for (const QString& line : Log_Lines()) {
        const QStringList f = line.split(' ');
        // The outcome may hold several words, so everything from the fourth field on is joined
        // again: "3 W 1000 stored late" gives number 3, kind W, address 0x1000 and outcome "stored
        // late". Lines with fewer than four fields are skipped.
        if (f.size() < 4)
            continue;
        Exchange e;
        e.Number = f[0].toInt();
        e.Kind = f[1].isEmpty() ? '?' : f[1][0].toLatin1();
        e.Address = f[2].toUInt(nullptr, 16);
        e.Outcome = f.mid(3).join(' ');
        list.push_back(e);
    }
    return list;
}

void Device_Sim_Runner::Stop()
{
    if (!Process)
        return;
    if (Process->state() == QProcess::Running) {
        Process->terminate();
        // Asks politely first and allows 5 s, so that the program can still write its final dump;
        // only then is it killed.
        if (!Process->waitForFinished(5000)) {
            Process->kill();
            Process->waitForFinished(2000);
        }
    }
    // With the pointer empty, a second Stop returns at once and Dump_Memory reports that nothing
    // is running.
    Process.reset();
}
