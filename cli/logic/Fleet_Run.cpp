#include "Fleet_Run.h"
#include "Ethernet_Target_Run.h"
#include "Serial_Target_Run.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {

Target_Outcome Run_One(const Fleet_Input& input, const Fleet_Target& t, const Status_Sink& sink)
{
    if (t.Target.Kind == Target_Kind::Ethernet)
        return Run_Ethernet_Target({t.Target, t.Firmware_File, input.Choice, input.Stop}, sink);
    return Run_Serial_Target(
        {t.Target, t.Firmware_File, t.Bank_File, input.Choice, input.Make_Worker, input.Stop}, sink);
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
    QEventLoop loop;
    std::vector<std::unique_ptr<QThread>> threads;
    size_t ended = 0;
    for (size_t i = 0; i < input.Targets.size(); ++i) {
        threads.emplace_back(QThread::create(
            [&input, &outcomes, i, sink] { outcomes[i] = Run_One(input, input.Targets[i], sink); }));
        QObject::connect(threads.back().get(), &QThread::finished, &loop, [&] {
            if (++ended == threads.size())
                loop.quit();
        });
    }
    for (auto& thread : threads)
        thread->start();
    if (!threads.empty())
        loop.exec();
    for (auto& thread : threads)
        thread->wait();
    QCoreApplication::sendPostedEvents(&receiver);
    return outcomes;
}
