#include "Run_Keeping_Events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <thread>

// The version query is the only work that leaves the GUI thread, and
// only for its own duration: the helper thread touches no window and no
// Application state, and is joined before this function returns.
void Run_Keeping_Events(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::thread helper([&work, &loop]() {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    helper.join();
}
