#include "Start_Program.h"

#include "Event_Loop_Wait.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Only the end of what a program printed is looked at.
constexpr qint64 Output_Tail_Bytes = 64 * 1024;

// Programs that outlived their wait stay our children; they are reaped
// when they have ended, so that none lingers as a zombie.
std::vector<pid_t>& Left_Running()
{
    static std::vector<pid_t> pids;
    return pids;
}

void Reap_Left_Running()
{
    auto& pids = Left_Running();
    for (auto it = pids.begin(); it != pids.end();) {
        const pid_t r = ::waitpid(*it, nullptr, WNOHANG);
        it = (r == 0) ? it + 1 : pids.erase(it);
    }
}

// The program's standard output or error, kept in an unlinked-on-close
// file rather than a pipe: a program that outlives the configurator may
// go on printing without being stopped by a broken pipe.
struct Output_File
{
    QTemporaryFile File;
    bool Open() { return File.open(); }
    int Fd() { return File.handle(); }
    // Read without moving the offset that the program shares with us.
    QByteArray Tail()
    {
        struct stat info
        {};
        if (::fstat(Fd(), &info) != 0)
            return {};
        const off_t from = qMax<off_t>(0, info.st_size - Output_Tail_Bytes);
        QByteArray bytes(int(info.st_size - from), '\0');
        const ssize_t n = ::pread(Fd(), bytes.data(), size_t(bytes.size()), from);
        bytes.truncate(int(qMax<ssize_t>(0, n)));
        return bytes;
    }
};

const QLatin1String Error_Prefix("error:");

// The last non-empty line of text; with only_errors, the last one that
// begins with "error:", given without it.
QString Last_Line_Of(const QByteArray& text, bool only_errors)
{
    const QList<QByteArray> lines = text.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromLocal8Bit(*it).trimmed();
        if (line.isEmpty())
            continue;
        if (!only_errors)
            return line;
        if (line.startsWith(Error_Prefix, Qt::CaseInsensitive))
            return line.mid(Error_Prefix.size()).trimmed();
    }
    return {};
}

QString Reported_Line(const QByteArray& out_text, const QByteArray& err_text)
{
    for (const QString& line : {Last_Line_Of(err_text, true), Last_Line_Of(out_text, true),
                                Last_Line_Of(out_text, false), Last_Line_Of(err_text, false)})
        if (!line.isEmpty())
            return line;
    return {};
}

void Pass_On(const QByteArray& text, FILE* to)
{
    if (text.isEmpty())
        return;
    std::fwrite(text.constData(), 1, size_t(text.size()), to);
    std::fflush(to);
}

Result<pid_t> Spawn(const QString& NomeSW, const QStringList& arguments, int out_fd, int err_fd)
{
    std::vector<QByteArray> words{QFile::encodeName(NomeSW)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    // The program starts with the signal state of a fresh process, whatever
    // this one has blocked or ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (err != 0)
        return Fail(QStringLiteral("The program \"%1\" could not be started:\n%2")
                        .arg(NomeSW, QString::fromLocal8Bit(std::strerror(err))));
    return pid;
}

// Whether pid has ended; fills end once it has. Asked again after that,
// it says so without asking the system, which has forgotten the program.
bool Has_Ended(pid_t pid, Program_End& end, bool& ended)
{
    if (ended)
        return true;
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        end.How = WIFSIGNALED(status) ? Program_End_Kind::Crashed : Program_End_Kind::Exited;
        end.Exit_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
        end.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        ended = true;
    } else if (r < 0 && errno != EINTR) {
        // Reaped elsewhere: it has ended, how is not known.
        end.How = Program_End_Kind::Exited;
        end.Exit_Status = -1;
        ended = true;
    }
    return ended;
}

// Waits for the end of pid, at most wait_limit_ms; fills end.
void Wait_For_End(pid_t pid, int wait_limit_ms, Event_Wait& wait, Program_End& end)
{
    const qint64 start = wait.Now_Ms();
    bool ended = false;
    if (!wait.Until([&] { return Has_Ended(pid, end, ended); }, wait_limit_ms))
        end.How = Program_End_Kind::Still_Running;
    end.Waited_Ms = int(wait.Now_Ms() - start);
}

} // namespace

Result<Program_End> Start_Program(const QString& NomeSW, const QStringList& arguments, int tipo,
                                  int wait_limit_ms, Event_Wait* wait)
{
    Q_UNUSED(tipo);
    Reap_Left_Running();
    Output_File out, err;
    if (!out.Open() || !err.Open())
        return Fail(QStringLiteral("The program \"%1\" could not be started:\n%2")
                        .arg(NomeSW, out.File.errorString() + err.File.errorString()));
    const Result<pid_t> started = Spawn(NomeSW, arguments, out.Fd(), err.Fd());
    if (!started)
        return Fail(started.Error_Message());

    Program_End end;
    Event_Loop_Wait held_input(User_Input::Held);
    Wait_For_End(started.Value(), wait_limit_ms, wait ? *wait : held_input, end);
    if (end.How == Program_End_Kind::Still_Running)
        Left_Running().push_back(started.Value());

    const QByteArray out_text = out.Tail();
    const QByteArray err_text = err.Tail();
    Pass_On(out_text, stdout);
    Pass_On(err_text, stderr);
    end.Last_Line = Reported_Line(out_text, err_text);
    return end;
}
