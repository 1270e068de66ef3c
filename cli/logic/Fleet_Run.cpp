/*
 * Builds one job per target and has Run_Jobs run them. Each job makes its own session and writes
 * its outcome into its own slot, so the jobs share no result. Status changes are posted to an
 * object on the calling thread.
 */
#include "Fleet_Run.h"
#include "Stop_Relay.h"
#include "Update_Run.h"
#include <QCoreApplication>

namespace {

Target_Outcome Run_One(const Fleet_Input& input, const Fleet_Target& t, const Status_Sink& sink,
                       Stop_Relay& relay)
{
    const std::unique_ptr<Device_Session> session = input.Make_Session(t.Target);
    // Declared after the session, so it is destroyed first and the relay is not left with a dead
    // session.
    const Stop_Relay::Attached attached(relay, session.get());
    Update_Run_Input run;
    run.Target = t.Target.Text;
    run.Kind = t.Target.Kind;
    run.Port_Path = t.Target.Port_Path;
    run.Content = t.Content;
    run.Choice = input.Choice;
    run.Stop = input.Stop;
    run.Journal = input.Journal;
    run.Entry = input.Entry;
    run.Entry.Target = t.Target.Text;
    run.Firmware_File = t.Firmware_File;
    Target_Outcome outcome = Run_Update(*session, run, sink);
    outcome.Project_Dir = t.Target.Project_Dir;
    outcome.Values = t.Target.Overrides;
    return outcome;
}

} // namespace

std::vector<Target_Outcome> Run_Fleet(const Fleet_Input& input,
                                      const std::function<void(const Target_Status&)>& on_status)
{
    std::vector<Target_Outcome> outcomes(input.Targets.size());
    QObject receiver; // lives on the calling thread: status changes are delivered there
    const Status_Sink sink = [&receiver, on_status](const Target_Status& status) {
        QMetaObject::invokeMethod(
            &receiver, [on_status, status] { on_status(status); }, Qt::QueuedConnection);
    };
    Stop_Relay relay;
    std::vector<std::function<void()>> jobs;
    // The index is captured by value, as the loop variable is gone when the job runs.
    for (size_t i = 0; i < input.Targets.size(); ++i)
        jobs.push_back([&input, &outcomes, &relay, i, sink] {
            outcomes[i] = Run_One(input, input.Targets[i], sink, relay);
        });
    Run_Jobs(jobs, input.Stop, relay);
    // Delivers the changes still queued; they would be dropped with the receiver.
    QCoreApplication::sendPostedEvents(&receiver);
    return outcomes;
}
