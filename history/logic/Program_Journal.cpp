#include "Program_Journal.h"
#include "Journal_Place.h"
#include "Serial_Port_Identity.h"
#include "Sql_Run_Journal.h"
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace {

// A journal whose place cannot be used: every call says why.
class Unusable_Journal : public Run_Journal
{
public:
    explicit Unusable_Journal(QString problem) : Problem(std::move(problem)) {}
    Result<qint64> Begin(const Run_Entry&) override { return Fail(Problem); }
    Result<void> Finish(qint64, const Run_Entry&) override { return Fail(Problem); }

private:
    QString Problem;
};

QString User_Name()
{
    if (const passwd* user = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(user->pw_name);
    return qEnvironmentVariable("USER", QString::number(::geteuid()));
}

} // namespace

std::unique_ptr<Run_Journal> Open_Program_Journal(const QString& data_dir, const QString& option)
{
    const Result<Journal_Place> place = Choose_Journal_Place(data_dir, option);
    if (!place)
        return std::make_unique<Unusable_Journal>(place.Error_Message());
    return std::make_unique<Sql_Run_Journal>(place.Value());
}

Run_Entry Program_Entry(const QString& program, const QString& version)
{
    Run_Entry entry;
    entry.Station = QSysInfo::machineHostName();
    entry.User = User_Name();
    entry.Program = program;
    entry.Program_Version = version;
    return entry;
}

void Name_Target(Run_Entry& entry, const QString& target, const QString& port_path)
{
    entry.Target = target;
    if (port_path.isEmpty())
        return;
    const Serial_Port_Identity identity = Identify_Serial_Port(port_path);
    entry.Target = identity.Stable_Or(port_path);
    entry.Adapter_Serial = identity.Adapter.Serial;
}
