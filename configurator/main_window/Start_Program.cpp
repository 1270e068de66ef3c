#include "Start_Program.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {

constexpr int Poll_Interval_Ms = 10;

// True while the process exists and has not ended. The program is started
// detached, so it is not our child and cannot be waited for; an ended
// process may linger as a zombie where nothing reaps orphans (a container
// whose first process ignores them), and a zombie has ended.
bool Process_Running(qint64 pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true; // no /proc to ask: kill() says it exists
    const QByteArray line = stat.readAll();
    // The state letter follows the command name, which is in parentheses
    // and may itself contain blanks and parentheses.
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return true;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

} // namespace

Start_Program_Outcome Start_Program(const QString& NomeSW, const QStringList& arguments, int tipo,
                                    const Start_Program_Reporter& report_error, int wait_limit_ms)
{
    Q_UNUSED(tipo);
    QProcess process;
    process.setProgram(NomeSW);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        if (report_error)
            report_error(QStringLiteral("The program \"%1\" could not be started:\n%2")
                             .arg(NomeSW, process.errorString()));
        return Start_Program_Outcome::Failed_To_Start;
    }
    QElapsedTimer clock;
    clock.start();
    while (Process_Running(pid)) {
        if (clock.elapsed() >= wait_limit_ms)
            return Start_Program_Outcome::Still_Running;
        QThread::msleep(Poll_Interval_Ms);
    }
    return Start_Program_Outcome::Ended;
}
