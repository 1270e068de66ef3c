/*
 * Drives a job from its file to its final signal on one path: Run_File reads it, Run loops over
 * the operations, and Run_Operation prepares each one and has Carry_Out perform it through the
 * shared Session. Failures come back up as return values, while Cause is set beside them for the
 * exit status. Run turns the first failure into the job's end, and Finish records it before
 * telling anyone. A stop request is held by the Session and asked for between operations as well
 * as during them.
 */
#include "Job_Sequence.h"

#include "Memory_Map.h"

#include <QFile>
#include <cstdio>

namespace {

void Print_To(FILE* stream, const QString& line)
{
    // Text and newline leave in one write, and the flush lets a program reading through a pipe see
    // each line as it is printed.
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

// Op is a reference into the job's operation list, so the job must outlive the context and its
// list must not change meanwhile. Plan and Data are held by value.
struct Job_Sequence::Step_Context
{
    int Index;
    const Job_Operation& Op;
    Operation_Plan Plan;
    QByteArray Data; // the operation's file
};

Job_Services Default_Job_Services()
{
    Job_Services s;
    s.Print_Line = [](const QString& line) { Print_To(stdout, line); };
    s.Print_Error = [](const QString& line) { Print_To(stderr, line); };
    return s;
}

// Session reads its timing from the member Services, since the parameter has been moved from by
// then. This relies on Services being declared before Session in the class. The empty address is
// replaced by Aim in Carry_Out before each operation's steps.
Job_Sequence::Job_Sequence(Job_Services services, QObject* parent)
    : QObject(parent), Services(std::move(services)),
      Session(QString(), Memory_Map::Boot_Port, Services.Timing)
{
    // The printers are called without a check further on, and calling an empty std::function
    // throws, so a caller who sets just one of them gets the default for the other. Pump has no
    // default and is passed on as it came.
    const Job_Services defaults = Default_Job_Services();
    if (!Services.Print_Line)
        Services.Print_Line = defaults.Print_Line;
    if (!Services.Print_Error)
        Services.Print_Error = defaults.Print_Error;
    Session.Set_Pump(Services.Pump);
    Session.Set_Wait(Services.Wait ? Services.Wait : &Own_Wait);
}

void Job_Sequence::Request_Stop()
{
    Session.Request_Stop();
}

void Job_Sequence::Run_File(const QString& job_path)
{
    const Result<LanFlash_Job> read = Read_LanFlash_Job(job_path);
    // An unreadable job emits Finished without a Job_Loaded before it. Cause is set ahead of
    // Finish, so a slot connected to Finished can already ask for Failure_Cause.
    if (!read) {
        Services.Print_Line(QStringLiteral("LanFlash: FAILED: ") + read.Error_Message());
        Cause = Device_Cause::Bad_Input;
        return Finish(End::Failed, read.Error_Message());
    }
    Run(read.Value());
}

void Job_Sequence::Run(const LanFlash_Job& job)
{
    // Clears what an earlier run left, because a successful run does not write Cause again.
    Cause = Device_Cause::None;
    QStringList labels;
    for (int i = 0; i < job.Operations.size(); ++i)
        labels << Operation_Label(i, job.Operations[i]);
    Services.Print_Line(
        QStringLiteral("LanFlash: job \"%1\": %2 operations").arg(job.Title).arg(labels.size()));
    emit Job_Loaded(job.Title, labels);

    // Doubles as the flag that an operation has failed: the text stored below begins with
    // "operation", so it cannot be empty after a failure.
    QString failure;
    for (int i = 0; i < job.Operations.size(); ++i) {
        // Operations after the failure still get an outcome line and Operation_Ended, but no
        // Operation_Started. With three operations and a failure in the second, the third is
        // reported as not run, and a listener has an outcome for each label.
        if (!failure.isEmpty()) {
            Report_Outcome(i, labels[i], false,
                           Session.Stop_Requested() ? QStringLiteral("not run: the job was stopped")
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
    // An empty job skips the loop and ends here as done. So does a job whose stop request came
    // after its last operation had succeeded.
    if (failure.isEmpty())
        return Finish(End::Done, QString());
    const bool stopped = Session.Stop_Requested();
    // A stop outranks the failure it provoked: whatever cause the interrupted step left is
    // replaced, so that the exit status becomes the one for a stop.
    if (stopped)
        Cause = Device_Cause::Interrupted;
    Finish(stopped ? End::Stopped : End::Failed, stopped ? Lan_Client::Stopped_Message : failure);
}

void Job_Sequence::Report_Outcome(int index, const QString& label, bool ok, const QString& message)
{
    Services.Print_Line(QStringLiteral("operation %1: %2: %3")
                            .arg(label, ok ? QStringLiteral("OK") : QStringLiteral("FAILED"), message));
    emit Operation_Ended(index, ok, message);
}

void Job_Sequence::Finish(End end, const QString& failure)
{
    // The results are stored before the signal goes out, so that slots reading Job_End or Failure
    // see the final values.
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
    // Cause is left alone here; Run sets it once it finds the stop request.
    if (Session.Stop_Requested())
        return Fail(Lan_Client::Stopped_Message);
    const Result<Step_Context> step = Prepare_Operation(job, index);
    if (!step) {
        Cause = Device_Cause::Bad_Input;
        return Fail(step.Error_Message());
    }
    if (const Device_Outcome done = Carry_Out(step.Value()); !done) {
        Cause = done.Cause;
        return Fail(done.Detail);
    }
    return QStringLiteral("%1 bytes written at %2%3")
        .arg(QString::number(step.Value().Data.size()),
             Memory_Map::Address_Text(step.Value().Plan.Start_Address),
             step.Value().Op.Read_Back ? QStringLiteral(" and verified") : QString());
}

Result<Job_Sequence::Step_Context> Job_Sequence::Prepare_Operation(const LanFlash_Job& job, int index) const
{
    const Job_Operation& op = job.Operations[index];
    // The texts are checked before the file is read, so a bad address is reported even when the
    // file is missing too.
    const Result<Operation_Plan> plan = Plan_Operation(job, op);
    if (!plan)
        return Fail(plan.Error_Message());
    const Result<QByteArray> data = Read_Operation_File(op.File_Name);
    if (!data)
        return Fail(data.Error_Message());
    return Step_Context{index, op, plan.Value(), data.Value()};
}

// The steps of one operation, in the order the protocol describes them.
Device_Outcome Job_Sequence::Carry_Out(const Step_Context& step)
{
    const Job_Operation& op = step.Op;
    Session.Aim(step.Plan.IP_Address, step.Plan.Boot_Port);
    // From here on, each step runs only while done holds success. The first failure passes through
    // the remaining tests unchanged and is what the caller gets.
    Device_Outcome done = Enter_Boot_Loader(step.Plan);
    if (done)
        done = Session.Open();
    if (done && op.Go_To_App_Before)
        done = Session.Start_Application();
    // The size check has to stay ahead of the erase, so that a file refused here has not yet cost
    // the device its old contents.
    if (done)
        done = Session.Check_Fits(step.Plan.Start_Address, step.Data.size());
    if (done && op.Erase_Memory)
        done = Session.Erase(step.Plan.Start_Address, step.Data.size());
    if (done)
        done = Write_File(step);
    // The test asks whether an address was planned, not what it is, so a planned address 0 still
    // causes the write.
    if (done && step.Plan.Css_Address)
        done = Session.Write_Code_Checksum(step.Plan.Bank, *step.Plan.Css_Address, step.Data, op.Read_Back);
    if (done && step.Plan.Wid_Address)
        done = Session.Write_Internal_Data(step.Plan.Bank, *step.Plan.Wid_Address, step.Plan.Wid_Data);
    if (done && op.Go_To_App_After) {
        done = Session.Start_Application();
        // The prefix tells the user that the file did reach the device, although the operation
        // counts as failed.
        if (!done)
            done.Detail = QStringLiteral("written, but the application did not start: %1").arg(done.Detail);
    }
    return done;
}

Result<QByteArray> Job_Sequence::Read_Operation_File(const QString& file_name) const
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(file_name, file.errorString()));
    const QByteArray data = file.readAll();
    // readAll returns what it got even when reading breaks off, so the error state has to be asked
    // for separately, or a truncated file would be written.
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("cannot read %1: %2").arg(file_name, file.errorString()));
    if (data.isEmpty())
        return Fail(QStringLiteral("%1 is empty").arg(file_name));
    return data;
}

Device_Outcome Job_Sequence::Enter_Boot_Loader(const Operation_Plan& plan)
{
    // Plan_Operation sets this port only when the operation asks for the switch; without it there
    // is neither a request nor a pause.
    if (!plan.Application_Port)
        return {};
    return Session.Enter_Boot_Loader(*plan.Application_Port, Services.Boot_Pause_Ms);
}

// The file written, then read back when asked; the progress counts both.
Device_Outcome Job_Sequence::Write_File(const Step_Context& step)
{
    // The callback refers to step, which belongs to Run_Operation, so it must not be kept beyond
    // this call.
    return Session.Write_Range(
        step.Plan.Bank, step.Plan.Start_Address, step.Data,
        [this, &step](qint64 done, qint64 total) { emit Progress_Changed(step.Index, done, total); },
        step.Op.Read_Back);
}
