#include "Update_Sequence.h"

#include "Compare_Files.h"
#include "Port_Hint.h"
#include "Read_Back_Names.h"
#include "Status_Codes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstdio>

namespace {

void Print_To(FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

constexpr uint8_t Firmware_Section = 0;
constexpr uint8_t Project_Section = 1;

} // namespace

Sequence_Services Default_Sequence_Services()
{
    Sequence_Services s;
    s.Pause = [](int ms) { QThread::msleep(ulong(ms)); };
    s.Print_Line = [](const QString& line) { Print_To(stdout, line); };
    s.Print_Detail = [](const QString& line) { Print_To(stderr, line); };
    return s;
}

Update_Sequence::Update_Sequence(const Update_Command& command, Sequence_Services services, QObject* parent)
    : QObject(parent), Cmd(command), Services(std::move(services))
{
    const Sequence_Services defaults = Default_Sequence_Services();
    if (!Services.Pause)
        Services.Pause = defaults.Pause;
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
// open until the program ends.
Update_Sequence::~Update_Sequence() = default;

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
    // The wait loop that runs this timer already processes the pending
    // events, so the bar is painted without a nested pump here.
    if (Worker->stato() == 0)
        T_Auto.stop();
}

void Update_Sequence::Wait_For_Job()
{
    T_Auto.start();
    while (T_Auto.isActive()) {
        QCoreApplication::processEvents();
        QThread::msleep(Job_Poll_Ms);
    }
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
    Services.Pause(Stage_Pause_Ms);
    if (Cmd.PFirm)
        Firmware_Stage();
    Services.Pause(Stage_Pause_Ms);
    if (F != Stage_Not_Used && F != Stage_OK)
        return Finish();
    if (Cmd.PProj)
        Project_Stage();
    Finish();
}

bool Update_Sequence::Open_Port()
{
    Worker = Services.Make_Worker();
    Worker->Start(Cmd.Com_Port);
    Services.Pause(Port_Open_Wait_Ms);
    if (Worker->res_connessione() == 1)
        return true;
    I = Init_Not_Found;
    Show_Status();
    if (Worker->open_errno() == EACCES)
        Services.Print_Line(Port_Permission_Hint(Cmd.Com_Port));
    return false;
}

void Update_Sequence::Firmware_Stage()
{
    if (!QFileInfo(Cmd.Firm_File).isFile()) {
        F = Stage_File_Not_Found;
        Show_Status();
        return;
    }
    Write_And_Verify(F, Cmd.Firm_File, Firmware_Section, Cmd.PRFirm, QStringLiteral("firmware"));
}

void Update_Sequence::Project_Stage()
{
    Set_Progress(0);
    if (!QFileInfo(Cmd.Proj_File).isFile()) {
        P = Stage_File_Not_Found;
        Show_Status();
        return;
    }
    Write_And_Verify(P, Cmd.Proj_File, Project_Section, Cmd.PRProj, QStringLiteral("project"));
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
            started == Job_Does_Not_Fit ? QStringLiteral("%1: %2 is larger than section %3").arg(what, file).arg(section)
                          : QStringLiteral("%1: write job refused (%2)").arg(what).arg(started));
        code = Stage_Error;
        Show_Status();
        return false;
    }
    code = Stage_Writing;
    Show_Status();
    Wait_For_Job();
    if (Worker->job_failed()) {
        Services.Print_Detail(QStringLiteral("%1: write failed: %2").arg(what, Worker->job_error()));
        code = Stage_Error;
        Show_Status();
        return false;
    }
    Services.Pause(Stage_Pause_Ms);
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
    const QString back = Read_Back_Name(section);
    const Job_Start started = Worker->read_mem_prg(back, section, dim);
    if (started != Job_Started) {
        Services.Print_Detail(QStringLiteral("%1: read-back job refused (%2)").arg(what).arg(started));
        code = Stage_Error;
        Show_Status();
        return false;
    }
    code = Stage_Reading;
    Show_Status();
    Wait_For_Job();
    if (Worker->job_failed()) {
        Services.Print_Detail(QStringLiteral("%1: read-back failed: %2").arg(what, Worker->job_error()));
        QFile::remove(back);
        code = Stage_Error;
        Show_Status();
        return false;
    }
    code = Compare_Files(file, back) ? Stage_OK : Stage_Error_After_Read;
    Show_Status();
    return code == Stage_OK;
}

QString Update_Sequence::Read_Back_Name(uint8_t section) const
{
    const QDateTime now = Services.Clock();
    return section == Firmware_Section ? Firm_Read_Back_Name(Cmd.Firm_File, now)
                                       : Proj_Read_Back_Name(Cmd.Proj_File, now);
}

void Update_Sequence::Finish()
{
    Ended = true;
    Services.Print_Line(Sequence_Ended_Line);
    emit Sequence_Ended();
}
