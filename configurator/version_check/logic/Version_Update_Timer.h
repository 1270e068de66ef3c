#pragma once
// The main window's update timer: a first check 60 s after it is enabled,
// then one every two hours while both internet flags allow it.
#include <QObject>
#include <QTimer>
#include <functional>

// Enables the timer exactly when Enable_Internet and Enable_Update are
// both set, else stops it. A timer that already runs keeps its schedule.
void Switch_Update_Timer(QTimer* timer);

class Version_Update_Timer : public QObject
{
    Q_OBJECT
public:
    // check: true when a newer version is published.
    // show_update_link: shows (true) or hides (false) the link to it.
    Version_Update_Timer(QTimer* timer, std::function<bool()> check,
                         std::function<void(bool)> show_update_link, QObject* parent = nullptr);

    // One tick: the timer rests while the check runs, the link follows
    // the outcome, then the timer runs again every two hours.
    void Timer_UpdateTimer();

private:
    QTimer* Timer;
    std::function<bool()> Check;
    std::function<void(bool)> Show_Update_Link;
};
