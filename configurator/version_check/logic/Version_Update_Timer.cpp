/*
 * Drives the repeated check from a QTimer supplied by the caller: two flags switch it on or off,
 * and each timeout runs the check, reports the result and starts the timer again.
 */
#include "Version_Update_Timer.h"

#include "UComon.h"
#include "Version_Check.h"

void Switch_Update_Timer(QTimer* timer)
{
    if (!timer)
        return;
    if (Enable_Internet && Enable_Update) {
        // Calling start() on a running timer would begin its interval anew.
        if (!timer->isActive())
            timer->start();
    } else {
        timer->stop();
    }
}

Version_Update_Timer::Version_Update_Timer(QTimer* timer, std::function<bool()> check,
                                           std::function<void(bool)> show_update_link, QObject* parent)
    : QObject(parent), Timer(timer), Check(std::move(check)), Show_Update_Link(std::move(show_update_link))
{
    connect(Timer, &QTimer::timeout, this, &Version_Update_Timer::Timer_UpdateTimer);
}

void Version_Update_Timer::Timer_UpdateTimer()
{
    Timer->stop();
    const bool newer = Check && Check();
    if (Show_Update_Link)
        Show_Update_Link(newer);
    Timer->setInterval(Update_Repeat_Interval_Ms);
    Timer->start();
}
