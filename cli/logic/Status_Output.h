#pragma once
// How a run shows its devices: on a terminal one live line per device
// (stage, status, percent, time left), redrawn in place; otherwise one
// JSON object per line for every change, then a summary line.
#include "Run_Estimate.h"
#include "Target_Status.h"
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

QString Status_Json(const Target_Status& status);
// `error`: why the run was refused before any device was touched.
QString Summary_Json(const std::vector<Target_Outcome>& outcomes, int exit_code, const QString& error = {});
QString Summary_Text(const std::vector<Target_Outcome>& outcomes);

// The exit status of a whole run: 128 + the signal when a signal
// interrupted a device, else 0 when every device ended OK, else the status
// of the first failed device in the order they were listed.
int Fleet_Exit_Code(const std::vector<Target_Outcome>& outcomes);

class Status_Output
{
public:
    // `write` puts text on standard output as it is (no line end added).
    Status_Output(bool terminal, const QStringList& targets, std::function<void(const QString&)> write);

    // What a device's run will transfer: its time left then covers the
    // whole run (without a plan, the stage under way).
    void Plan(const QString& target, const Run_Plan& plan);
    void Show(const Target_Status& status);
    void Finish(const std::vector<Target_Outcome>& outcomes, int exit_code);

private:
    struct Line
    {
        Target_Status Last;
        QElapsedTimer Stage_Clock;
        int Last_Shown_Percent = -1;
        std::optional<Run_Estimate> Whole;
        QElapsedTimer Run_Clock; // from the device's first status on
    };
    QString Live_Line(const Line& line) const;
    void Redraw();

    bool Terminal;
    QStringList Targets;
    std::function<void(const QString&)> Write;
    QHash<QString, Line> Lines;
    bool Drawn = false;
};

// One live line for a long piece of work on one device (plexor read, a
// device side of plexor diff): the percent of the whole work and its time
// left, redrawn in place on a terminal; nothing at all when not shown.
class Progress_Line
{
public:
    Progress_Line(bool shown, const QString& label, std::function<void(const QString&)> write);
    void Show(int percent);
    // Removes the line, so that what follows starts on a clean one.
    void Clear();

private:
    bool Shown;
    QString Label;
    std::function<void(const QString&)> Write;
    QElapsedTimer Clock;
    int Last_Percent = -1;
};
