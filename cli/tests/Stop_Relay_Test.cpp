// A stop request reaches every device session of a fleet run: those that
// run and those that start after it.
#include "Fake_Device_Session.h"
#include "Stop_Relay.h"
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Stop_Relay, Stops_Every_Running_Session)
{
    std::atomic<int> stop{0};
    Fake_Device_Session first, second;
    Stop_Relay relay;
    const auto wait_for_stop = [&relay](Fake_Device_Session& session) {
        return [&relay, &session] {
            const Stop_Relay::Attached attached(relay, &session);
            while (!session.Stop_Asked)
                QThread::msleep(5);
        };
    };
    std::thread asker([&stop] {
        QThread::msleep(50);
        stop = SIGTERM;
    });
    Run_Jobs({wait_for_stop(first), wait_for_stop(second)}, &stop, relay);
    asker.join();
    EXPECT_TRUE(first.Stop_Asked && second.Stop_Asked);

    Fake_Device_Session late;
    relay.Attach(&late);
    EXPECT_TRUE(late.Stop_Asked);
    relay.Detach(&late);
}

} // namespace
