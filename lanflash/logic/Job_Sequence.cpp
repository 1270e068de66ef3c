#include "Job_Sequence.h"

#include "Little_Endian.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>

using namespace Lan_Protocol;

namespace {

void Print_To(FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString Hex(uint32_t v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

uint32_t Byte_Sum(const QByteArray& data)
{
    uint32_t sum = 0;
    for (char c : data)
        sum += uint8_t(c);
    return sum;
}

// Sends request and judges its reply with decode.
template <typename Decoder>
auto Ask(Lan_Client& client, const Packet& request, Decoder decode) -> decltype(decode(Packet()))
{
    Result<Packet> reply = client.Transact(request);
    if (!reply)
        return Fail(reply.Error_Message());
    return decode(reply.Value());
}

} // namespace

struct Job_Sequence::Step_Context
{
    int Index;
    const Job_Operation& Op;
    Operation_Plan Plan;
    QByteArray Data; // the operation's file
    qint64 Total;    // bytes the progress counts: written, and read back
};

Job_Services Default_Job_Services()
{
    Job_Services s;
    s.Pump = [] { QCoreApplication::processEvents(); };
    s.Print_Line = [](const QString& line) { Print_To(stdout, line); };
    s.Print_Error = [](const QString& line) { Print_To(stderr, line); };
    return s;
}

Job_Sequence::Job_Sequence(Job_Services services, QObject* parent)
    : QObject(parent), Services(std::move(services)), Client(Services.Timing)
{
    const Job_Services defaults = Default_Job_Services();
    if (!Services.Print_Line)
        Services.Print_Line = defaults.Print_Line;
    if (!Services.Print_Error)
        Services.Print_Error = defaults.Print_Error;
    Client.Pump = Throttled_Pump(Services.Pump, Services.Pump_Interval_Ms);
    Client.Stop_Requested = [this] { return Stop; };
}

void Job_Sequence::Request_Stop()
{
    Stop = true;
}

void Job_Sequence::Run_File(const QString& job_path)
{
    const Result<LanFlash_Job> read = Read_LanFlash_Job(job_path);
    if (!read) {
        Services.Print_Line(QStringLiteral("LanFlash: FAILED: ") + read.Error_Message());
        return Finish(End::Failed, read.Error_Message());
    }
    Run(read.Value());
}

void Job_Sequence::Run(const LanFlash_Job& job)
{
    QStringList labels;
    for (int i = 0; i < job.Operations.size(); ++i)
        labels << Operation_Label(i, job.Operations[i]);
    Services.Print_Line(
        QStringLiteral("LanFlash: job \"%1\": %2 operations").arg(job.Title).arg(labels.size()));
    emit Job_Loaded(job.Title, labels);

    QString failure;
    for (int i = 0; i < job.Operations.size(); ++i) {
        if (!failure.isEmpty()) {
            Report_Outcome(i, labels[i], false,
                           Stop ? QStringLiteral("not run: the job was stopped")
                                : QStringLiteral("not run: an earlier operation failed"));
            continue;
        }
        emit Operation_Started(i);
        const Result<QString> outcome = Run_Operation(job, i);
        const QString message = outcome ? outcome.Value() : outcome.Error_Message();
        Report_Outcome(i, labels[i], outcome.Is_Ok(), message);
        if (!outcome)
            failure = QStringLiteral("operation %1: %2").arg(labels[i], message);
    }
    if (failure.isEmpty())
        return Finish(End::Done, QString());
    Finish(Stop ? End::Stopped : End::Failed, Stop ? Lan_Client::Stopped_Message : failure);
}

void Job_Sequence::Report_Outcome(int index, const QString& label, bool ok, const QString& message)
{
    Services.Print_Line(QStringLiteral("operation %1: %2: %3")
                            .arg(label, ok ? QStringLiteral("OK") : QStringLiteral("FAILED"), message));
    emit Operation_Ended(index, ok, message);
}

void Job_Sequence::Finish(End end, const QString& failure)
{
    Ended = end;
    Failure_Text = failure;
    switch (end) {
    case End::Done:
        Services.Print_Line(QStringLiteral("LanFlash: all operations done"));
        break;
    case End::Stopped:
        Services.Print_Line(QStringLiteral("LanFlash: stopped"));
        break;
    default:
        Services.Print_Line(QStringLiteral("LanFlash: FAILED"));
        break;
    }
    if (end != End::Done)
        Services.Print_Error(QStringLiteral("error: ") + failure);
    emit Finished(end, failure);
}

// One operation: its texts and file checked before anything is sent, then
// the steps on the device; the message tells what was done.
Result<QString> Job_Sequence::Run_Operation(const LanFlash_Job& job, int index)
{
    if (Stop)
        return Fail(Lan_Client::Stopped_Message);
    const Result<Step_Context> step = Prepare_Operation(job, index);
    if (!step)
        return Fail(step.Error_Message());
    if (Result<> done = Carry_Out(step.Value()); !done)
        return Fail(done.Error_Message());
    return QStringLiteral("%1 bytes written at %2%3")
        .arg(step.Value().Data.size())
        .arg(Hex(step.Value().Plan.Start_Address))
        .arg(step.Value().Op.Read_Back ? QStringLiteral(" and verified") : QString());
}

Result<Job_Sequence::Step_Context> Job_Sequence::Prepare_Operation(const LanFlash_Job& job, int index) const
{
    const Job_Operation& op = job.Operations[index];
    const Result<Operation_Plan> plan = Plan_Operation(job, op);
    if (!plan)
        return Fail(plan.Error_Message());
    const Result<QByteArray> data = Read_Operation_File(op.File_Name);
    if (!data)
        return Fail(data.Error_Message());
    const qint64 total = op.Read_Back ? 2 * qint64(data.Value().size()) : data.Value().size();
    return Step_Context{index, op, plan.Value(), data.Value(), total};
}

Result<> Job_Sequence::Carry_Out(const Step_Context& step)
{
    const Job_Operation& op = step.Op;
    Result<> done = Enter_Boot_Loader(step.Plan);
    if (done)
        done = Client.Open(step.Plan.IP_Address, step.Plan.Boot_Port);
    if (done && op.Go_To_App_Before)
        done = Start_Application();
    if (done)
        done = Check_Fits_Memory(step);
    if (done && op.Erase_Memory)
        done = Erase_Range(step);
    if (done)
        done = Write_Range(step, step.Plan.Start_Address, step.Data, 0);
    if (done && op.Read_Back)
        done = Verify_Range(step, step.Plan.Start_Address, step.Data, step.Data.size());
    if (done)
        done = Write_Code_Checksum(step);
    if (done)
        done = Write_Internal_Data(step);
    if (done && op.Go_To_App_After) {
        if (Result<> started = Start_Application(); !started)
            return Fail(QStringLiteral("written, but the application did not start: %1")
                            .arg(started.Error_Message()));
    }
    return done;
}

Result<QByteArray> Job_Sequence::Read_Operation_File(const QString& file_name) const
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(file_name, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("cannot read %1: %2").arg(file_name, file.errorString()));
    if (data.isEmpty())
        return Fail(QStringLiteral("%1 is empty").arg(file_name));
    return data;
}

// The application restarts into the boot loader without a reply; the
// pause gives it the time to do so.
Result<> Job_Sequence::Enter_Boot_Loader(const Operation_Plan& plan)
{
    if (!plan.Application_Port)
        return {};
    Lan_Client application(Services.Timing);
    Result<> sent = application.Open(plan.IP_Address, *plan.Application_Port);
    if (!sent)
        return Fail(QStringLiteral("cannot reach the application port: %1").arg(sent.Error_Message()));
    sent = application.Send_Only(Command_Request(Op_Go_To_Boot));
    if (!sent)
        return sent;
    Pause(Services.Boot_Pause_Ms);
    if (Stop)
        return Fail(Lan_Client::Stopped_Message);
    return {};
}

Result<> Job_Sequence::Start_Application()
{
    return Ask(Client, Command_Request(Op_Go_To_App), Decode_Acknowledge);
}

Result<> Job_Sequence::Check_Fits_Memory(const Step_Context& step)
{
    const Result<uint32_t> memory_size = Ask(Client, Info_Request(), Decode_Info_Reply);
    if (!memory_size)
        return Fail(memory_size.Error_Message());
    if (quint64(step.Plan.Start_Address) + quint64(step.Data.size()) > memory_size.Value())
        return Fail(QStringLiteral("%1 bytes at %2 pass the end of the device memory (%3 bytes)")
                        .arg(step.Data.size())
                        .arg(Hex(step.Plan.Start_Address))
                        .arg(memory_size.Value()));
    return {};
}

// The file's range, block by block.
Result<> Job_Sequence::Erase_Range(const Step_Context& step)
{
    for (int at = 0; at < step.Data.size(); at += Max_Block) {
        const uint16_t length = uint16_t(qMin(Max_Block, int(step.Data.size()) - at));
        Result<> erased =
            Ask(Client, Erase_Request(step.Plan.Start_Address + uint32_t(at), length), Decode_Acknowledge);
        if (!erased)
            return erased;
    }
    return {};
}

Result<> Job_Sequence::Write_Range(const Step_Context& step, uint32_t address, const QByteArray& data,
                                   qint64 progress_base)
{
    for (int at = 0; at < data.size(); at += Max_Block) {
        const QByteArray block = data.mid(at, Max_Block);
        Result<> written =
            Ask(Client, Write_Request(step.Plan.Bank, address + uint32_t(at), block), Decode_Acknowledge);
        if (!written)
            return written;
        if (progress_base >= 0)
            emit Progress_Changed(step.Index, progress_base + at + block.size(), step.Total);
    }
    return {};
}

Result<> Job_Sequence::Verify_Range(const Step_Context& step, uint32_t address, const QByteArray& data,
                                    qint64 progress_base)
{
    for (int at = 0; at < data.size(); at += Max_Block) {
        const uint32_t block_address = address + uint32_t(at);
        const uint16_t length = uint16_t(qMin(Max_Block, int(data.size()) - at));
        const Result<QByteArray> read =
            Ask(Client, Read_Request(step.Plan.Bank, block_address, length), Decode_Read_Reply);
        if (!read)
            return Fail(read.Error_Message());
        if (read.Value() != data.mid(at, length))
            return Fail(QStringLiteral("read-back differs in the block at %1").arg(Hex(block_address)));
        if (progress_base >= 0)
            emit Progress_Changed(step.Index, progress_base + at + length, step.Total);
    }
    return {};
}

// The byte sum of the file, little-endian, read back with the file.
Result<> Job_Sequence::Write_Code_Checksum(const Step_Context& step)
{
    if (!step.Plan.Css_Address)
        return {};
    QByteArray css;
    Append_LE32(css, Byte_Sum(step.Data));
    Result<> done = Write_Range(step, *step.Plan.Css_Address, css, -1);
    if (done && step.Op.Read_Back)
        done = Verify_Range(step, *step.Plan.Css_Address, css, -1);
    if (!done)
        return Fail(QStringLiteral("code checksum: %1").arg(done.Error_Message()));
    return {};
}

Result<> Job_Sequence::Write_Internal_Data(const Step_Context& step)
{
    if (!step.Plan.Wid_Address)
        return {};
    Result<> done = Write_Range(step, *step.Plan.Wid_Address, step.Plan.Wid_Data, -1);
    if (!done)
        return Fail(QStringLiteral("internal data: %1").arg(done.Error_Message()));
    return {};
}

// Waits with the window alive; a stop ends the wait at once.
void Job_Sequence::Pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !Stop) {
        if (Services.Pump)
            Services.Pump();
        QThread::msleep(ulong(qBound(qint64(0), ms - clock.elapsed(), qint64(10))));
    }
}
