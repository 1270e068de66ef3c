#include "Update_Sequence.h"

#include "Compare_Files.h"
#include "Memory_Map.h"
#include "Read_Back_Names.h"
#include "Run_Exit_Code.h"
#include "Status_Codes.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <utility>

namespace {

void Print_To(FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

Sequence_Services Default_Sequence_Services()
{
    Sequence_Services s;
    s.Print_Line = [](const QString& line) { Print_To(stdout, line); };
    // What went wrong, as "error: ..." so that the configurator, which
    // reports a program's last error line, names the real reason.
    s.Print_Detail = [](const QString& line) { Print_To(stderr, QStringLiteral("error: ") + line); };
    return s;
}

Update_Sequence::Update_Sequence(const Update_Command& command, Sequence_Services services, QObject* parent)
    : QObject(parent), Cmd(command), Services(std::move(services))
{
    const Sequence_Services defaults = Default_Sequence_Services();
    if (!Services.Print_Line)
        Services.Print_Line = defaults.Print_Line;
    if (!Services.Print_Detail)
        Services.Print_Detail = defaults.Print_Detail;
    if (!Services.Clock)
        Services.Clock = [] { return QDateTime::currentDateTime(); };
    T_Auto.setInterval(Progress_Interval_Ms);
    connect(&T_Auto, &QTimer::timeout, this, &Update_Sequence::T_AutoTimer);
}

// The worker, once started, lives as long as the sequence: its port stays
// open until the program ends. A read-back abandoned by a stop is removed
// only once the worker has ended, so that its job cannot put it back.
Update_Sequence::~Update_Sequence()
{
    Worker.reset();
    if (!Pending_Read_Back.isEmpty())
        QFile::remove(Pending_Read_Back);
}

void Update_Sequence::Show_Status()
{
    Services.Print_Line(Status_Report_Line(I, F, P));
    emit Status_Changed(I, F, P);
}

void Update_Sequence::Set_Progress(int percent)
{
    emit Progress_Changed(percent);
}

void Update_Sequence::T_AutoTimer()
{
    const uint32_t start = Worker->indice_memoria_start();
    const uint64_t done = Worker->indice_memoria() - start;
    const uint64_t span = Worker->indice_memoria_end() - start;
    int percent = 0;
    if (done != 0 && span != 0)
        percent = int(qMin<uint64_t>(100, done * 100 / span));
    Set_Progress(percent);
    // The wait that runs this timer already lets the events go on, so the
    // bar is painted without a nested pump here.
    if (Worker->stato() == 0) {
        T_Auto.stop();
        Wait().Wake();
    }
}

void Update_Sequence::Request_Stop()
{
    Stop_Requested = true;
    Wait().Wake();
}

// A fixed pause; a stop ends it early, and the step after it sees the stop.
void Update_Sequence::Pause(int ms)
{
    Wait().Until([this] { return Stop_Requested; }, ms);
}

// The job is followed by T_Auto, which the wait runs, until the worker is idle.
bool Update_Sequence::Wait_For_Job()
{
    T_Auto.start();
    Wait().Until([this] { return !T_Auto.isActive() || Stop_Requested; }, -1);
    T_Auto.stop();
    return !Stopping();
}

// True when a stop was asked for: the run ends here, saying what was left undone.
bool Update_Sequence::Stopping()
{
    if (!Stop_Requested)
        return false;
    if (!Interrupted) {
        Interrupted = true;
        Services.Print_Line(QStringLiteral(
            "interrupted: the update was stopped before it ended; what was being written may be "
            "incomplete in the device"));
    }
    return true;
}

void Update_Sequence::Auto_Update()
{
    I = Init_Waiting;
    F = Cmd.PFirm ? Stage_Waiting : Stage_Not_Used;
    P = Cmd.PProj ? Stage_Waiting : Stage_Not_Used;
    Show_Status();
    if (!Open_Port())
        return Finish();
    I = Init_OK;
    Show_Status();
    Pause(Stage_Pause_Ms);
    if (Stopping())
        return Finish();
    if (Cmd.PFirm)
        Firmware_Stage();
    if (Stopping() || Port_Trouble.Kind != Port_Problem_Kind::None)
        return Finish();
    Pause(Stage_Pause_Ms);
    if (Stopping() || (F != Stage_Not_Used && F != Stage_OK))
        return Finish();
    if (Cmd.PProj)
        Project_Stage();
    Finish();
}

// A port that cannot be used stops the run before any stage: the INIT line
// keeps "Device Not Found", the stages that will not run say "Not Used",
// and the reason is printed and signalled for the window.
bool Update_Sequence::Open_Port()
{
    Worker = Services.Make_Worker();
    Worker->Start(Cmd.Com_Port);
    Pause(Port_Open_Wait_Ms);
    if (Stopping())
        return false;
    if (Worker->res_connessione() == 1)
        return true;
    Report_Problem(Port_Open_Problem(Cmd.Com_Port, Worker->open_errno()));
    return false;
}

void Update_Sequence::Report_Problem(const Port_Problem& problem)
{
    Port_Trouble = problem;
    I = Init_Not_Found;
    for (int* code : {&F, &P})
        if (*code == Stage_Waiting)
            *code = Stage_Not_Used;
    Show_Status();
    Services.Print_Line(QStringLiteral("error: ") + problem.Reason);
    if (!problem.Hint.isEmpty())
        Services.Print_Line(problem.Hint);
    emit Problem_Found(problem.Reason, problem.Advice);
}

void Update_Sequence::Firmware_Stage()
{
    if (!QFileInfo(Cmd.Firm_File).isFile()) {
        Services.Print_Detail(QStringLiteral("firmware: file not found: %1").arg(Cmd.Firm_File));
        F = Stage_File_Not_Found;
        Show_Status();
        // The path on a line of its own, whole.
        emit Problem_Found(QStringLiteral("The firmware file is not there:"),
                           QStringLiteral("  %1\nIt comes from the device maker: put it there and start the "
                                          "update again.")
                               .arg(QFileInfo(Cmd.Firm_File).absoluteFilePath()));
        return;
    }
    Write_And_Verify(F, Cmd.Firm_File, Memory_Map::Firmware_Section, Cmd.PRFirm, QStringLiteral("firmware"));
}

void Update_Sequence::Project_Stage()
{
    Set_Progress(0);
    if (!QFileInfo(Cmd.Proj_File).isFile()) {
        Services.Print_Detail(QStringLiteral("project: file not found: %1").arg(Cmd.Proj_File));
        P = Stage_File_Not_Found;
        Show_Status();
        emit Problem_Found(QStringLiteral("The project file is not there:"),
                           QStringLiteral("  %1").arg(QFileInfo(Cmd.Proj_File).absoluteFilePath()));
        return;
    }
    Write_And_Verify(P, Cmd.Proj_File, Memory_Map::Configuration_Section, Cmd.PRProj,
                     QStringLiteral("project"));
}

// After a job that gave up: the stage ends in "Error" and the job's error
// goes to the error line. A device that answered nothing in this whole run
// was found (its port opened) but stays silent: INIT keeps "OK", which only
// a port that does not open loses, and the last error line and the window
// say what to check.
bool Update_Sequence::Job_Failed(int& code, const QString& what, const QString& action)
{
    const bool none_done = Worker->indice_memoria() == Worker->indice_memoria_start();
    Services.Print_Detail(QStringLiteral("%1: %2 failed: %3").arg(what, action, Worker->Job_Error()));
    code = Stage_Error;
    Show_Status();
    if (!Device_Answered && none_done && Worker->Job_Unanswered()) {
        const Port_Problem silent = Silent_Device_Problem(Cmd.Com_Port);
        Services.Print_Detail(silent.Reason);
        emit Problem_Found(silent.Reason, silent.Advice);
    }
    return false;
}

// One stage: write `file` into `section`, then either report it written or
// read it back and compare. A refused job, an empty file and a job that
// gave up all stop the stage at "Error": nothing unwritten is reported OK.
bool Update_Sequence::Write_And_Verify(int& code, const QString& file, uint8_t section, bool read_back,
                                       const QString& what)
{
    int32_t dim = 0;
    if (QFileInfo(file).size() == 0) {
        Services.Print_Detail(QStringLiteral("%1: %2 is empty, nothing to write").arg(what, file));
        code = Stage_Error;
        Show_Status();
        return false;
    }
    const Job_Start started = Worker->write_mem_prg(file, section, dim);
    if (started != Job_Started) {
        Services.Print_Detail(
            started == Job_Does_Not_Fit
                ? QStringLiteral("%1: %2 is larger than section %3").arg(what, file).arg(section)
                : QStringLiteral("%1: write job refused (%2)").arg(what).arg(started));
        code = Stage_Error;
        Show_Status();
        return false;
    }
    code = Stage_Writing;
    Show_Status();
    if (!Wait_For_Job())
        return false;
    if (Worker->Job_Failed())
        return Job_Failed(code, what, QStringLiteral("write"));
    Device_Answered = true;
    Pause(Stage_Pause_Ms);
    if (Stopping())
        return false;
    if (!read_back) {
        code = Stage_OK;
        Show_Status();
        return true;
    }
    return Read_Back_And_Compare(code, file, section, dim, what);
}

bool Update_Sequence::Read_Back_And_Compare(int& code, const QString& file, uint8_t section, int32_t dim,
                                            const QString& what)
{
    Set_Progress(0);
    const Result<QString> back = Reserve_Read_Back(section);
    if (!back) {
        Services.Print_Detail(QStringLiteral("%1: %2").arg(what, back.Error_Message()));
        code = Stage_Error;
        Show_Status();
        return false;
    }
    Pending_Read_Back = back.Value();
    const Job_Start started = Worker->read_mem_prg(Pending_Read_Back, section, dim);
    if (started != Job_Started) {
        Services.Print_Detail(QStringLiteral("%1: read-back job refused (%2)").arg(what).arg(started));
        QFile::remove(std::exchange(Pending_Read_Back, QString()));
        code = Stage_Error;
        Show_Status();
        return false;
    }
    code = Stage_Reading;
    Show_Status();
    if (!Wait_For_Job())
        return false;
    if (Worker->Job_Failed()) {
        QFile::remove(std::exchange(Pending_Read_Back, QString()));
        return Job_Failed(code, what, QStringLiteral("read-back"));
    }
    const Result<> same = Compare_Files(file, std::exchange(Pending_Read_Back, QString()));
    if (!same)
        Services.Print_Detail(QStringLiteral("%1: read-back differs: %2").arg(what, same.Error_Message()));
    code = same ? Stage_OK : Stage_Error_After_Read;
    Show_Status();
    return code == Stage_OK;
}

Result<QString> Update_Sequence::Reserve_Read_Back(uint8_t section) const
{
    const QDateTime now = Services.Clock();
    return Reserve_Read_Back_File(section == Memory_Map::Firmware_Section
                                      ? Firm_Read_Back_Stem(Cmd.Firm_File, now)
                                      : Proj_Read_Back_Stem(Cmd.Proj_File, now));
}

Update_Exit_Code Update_Sequence::Exit_Code() const
{
    return Run_Exit_Code(I, F, P, Port_Trouble.Kind);
}

void Update_Sequence::Finish()
{
    Ended = true;
    Services.Print_Line(Sequence_Ended_Line);
    emit Sequence_Ended();
}
