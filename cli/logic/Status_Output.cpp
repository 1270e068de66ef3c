/*
 * Turns device statuses and outcomes into text, either live terminal lines or a stream of JSON
 * lines. Show keeps the last status of each device in Lines, drops repeats, and then either
 * redraws the whole block or writes one JSON line. Finish ends the output with a summary in the
 * matching form, built by free functions that depend only on their arguments. Nothing here is
 * locked, so calls on one Status_Output must not overlap.
 */
#include "Status_Output.h"
#include "Ordered_Json.h"
#include <QJsonObject>

namespace {

// One JSON object with its members in the order given (QJsonObject would
// sort them): "target" first reads best in a log.
QString Ordered_Object(const std::vector<std::pair<const char*, QJsonValue>>& members)
{
    QStringList parts;
    // Names go in unescaped, so they must be plain literals; values are escaped by the JSON
    // writer. Both are filled in by one arg call, so a "%1" inside a value stays as it is.
    for (const auto& [name, value] : members)
        parts << QStringLiteral("\"%1\":%2").arg(QLatin1String(name), QString::fromUtf8(Compact_Json(value)));
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// A device's own values, {"NAME": "value"}, each as written ("10.0.0.21").
QJsonObject Values_Object(const QStringList& values)
{
    QJsonObject object;
    for (const QString& word : values) {
        // Splits at the first equals sign only: "A=b=c" gives the name A and the value "b=c".
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        object.insert(word.left(equals), word.mid(equals + 1));
    }
    return object;
}

QString Time_Left(const QElapsedTimer& clock, int percent)
{
    // Percent 0 would divide by zero, at 100 nothing is left, and a clock never started has no
    // elapsed time.
    if (percent <= 0 || percent >= 100 || !clock.isValid())
        return {};
    // Assumes the rest goes at the pace so far: 30000 ms at 25 percent gives 30000 * 75 / 25 /
    // 1000 = 90 s, shown as "1:30 left".
    const qint64 left_s = clock.elapsed() * (100 - percent) / percent / 1000;
    return QStringLiteral("%1:%2 left").arg(left_s / 60).arg(left_s % 60, 2, 10, QLatin1Char('0'));
}

bool Is_Transfer(const QString& status)
{
    return status == QLatin1String("writing") || status == QLatin1String("reading");
}

} // namespace

QString Status_Json(const Target_Status& s)
{
    std::vector<std::pair<const char*, QJsonValue>> members{
        {"target", s.Target}, {"stage", s.Stage}, {"status", s.Status}, {"percent", s.Percent}};
    // Left out while unknown, so a reader can tell "not known yet" from false.
    if (s.Changed)
        members.push_back({"changed", *s.Changed});
    if (!s.Reason.isEmpty())
        members.push_back({"reason", s.Reason});
    return Ordered_Object(members);
}

// Two passes, so that an interrupted device decides even when one listed before it failed in
// another way: exits 1 (no signal) and 143 (signal 15) give 143.
int Fleet_Exit_Code(const std::vector<Target_Outcome>& outcomes)
{
    // A run cut short by a signal ends as the shell expects of one.
    for (const Target_Outcome& o : outcomes)
        if (o.Signal > 0)
            return o.Exit;
    for (const Target_Outcome& o : outcomes)
        if (o.Exit != Exit_OK)
            return o.Exit;
    return Exit_OK;
}

QString Summary_Json(const std::vector<Target_Outcome>& outcomes, int exit_code, const QString& error)
{
    QStringList devices;
    int failed = 0;
    int changed = 0;
    for (const Target_Outcome& o : outcomes) {
        std::vector<std::pair<const char*, QJsonValue>> d{
            {"target", o.Target}, {"project", o.Project_Dir}, {"exit", o.Exit}, {"changed", o.Changed}};
        if (!o.Values.isEmpty())
            d.push_back({"values", Values_Object(o.Values)});
        if (!o.Detail.isEmpty())
            d.push_back({"detail", o.Detail});
        if (o.Exit != Exit_OK)
            d.push_back({"error", o.Error}), ++failed;
        if (o.Half_Written)
            d.push_back({"half_written", true});
        if (!o.Journal_Error.isEmpty())
            d.push_back({"journal", o.Journal_Error});
        // Counted apart from success, so one device can be in both "failed" and "changed".
        changed += o.Changed ? 1 : 0;
        devices << Ordered_Object(d);
    }
    std::vector<std::pair<const char*, QJsonValue>> members{{"summary", true},
                                                            {"exit", exit_code},
                                                            {"ok", int(outcomes.size()) - failed},
                                                            {"failed", failed},
                                                            {"changed", changed}};
    if (!error.isEmpty())
        members.push_back({"error", error});
    const QString head = Ordered_Object(members);
    // The devices are already JSON text, and as a string member they would be quoted and escaped.
    // So the closing brace is cut off, the array is appended and the object closed again.
    return head.left(head.size() - 1) + QStringLiteral(",\"devices\":[") + devices.join(QLatin1Char(','))
           + QStringLiteral("]}");
}

QString Summary_Text(const std::vector<Target_Outcome>& outcomes)
{
    int failed = 0;
    int changed = 0;
    QStringList lines;
    for (const Target_Outcome& o : outcomes) {
        changed += o.Changed ? 1 : 0;
        if (o.Exit == Exit_OK)
            continue;
        ++failed;
        lines << QStringLiteral("  FAILED %1 (exit %2): %3").arg(o.Target).arg(o.Exit).arg(o.Error);
    }
    // Walks backwards because each line is prepended: the values end up in device order, above the
    // failures. The count line is prepended last and so comes first.
    for (auto o = outcomes.rbegin(); o != outcomes.rend(); ++o)
        if (!o->Values.isEmpty())
            lines.prepend(QStringLiteral("  %1: %2").arg(o->Target, o->Values.join(QLatin1Char(' '))));
    lines.prepend(QStringLiteral("%1 device(s): %2 OK, %3 failed, %4 changed")
                      .arg(outcomes.size())
                      .arg(int(outcomes.size()) - failed)
                      .arg(failed)
                      .arg(changed));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

Status_Output::Status_Output(bool terminal, const QStringList& targets,
                             std::function<void(const QString&)> write)
    : Terminal(terminal), Targets(targets), Write(std::move(write))
{
    // Gives every device a line before its first report, so the first redraw shows them all. A
    // first report of "connect", "waiting" at 0 equals this entry and is dropped by Show.
    for (const QString& t : targets)
        Lines[t].Last =
            Target_Status{t, QStringLiteral("connect"), QStringLiteral("waiting"), 0, std::nullopt, {}};
}

void Status_Output::Show(const Target_Status& status)
{
    Line& line = Lines[status.Target];
    if (line.Last.Stage == status.Stage && line.Last.Status == status.Status
        && line.Last.Percent == status.Percent && line.Last.Changed == status.Changed)
        return;
    const bool new_status = line.Last.Stage != status.Stage || line.Last.Status != status.Status;
    // Restarted on a new stage or status but not on a new percent, so the time left is worked out
    // from the present transfer alone.
    if (new_status)
        line.Stage_Clock.start();
    // A transfer reports its percent often; the JSON stream keeps one line
    // for each tenth of the way.
    const bool new_step = status.Percent / 10 != line.Last_Shown_Percent / 10;
    line.Last = status;
    if (Terminal)
        return Redraw();
    // Compared with the percent last written, not the last received: after a line at 12, 19 stays
    // silent and 20 is written. Outside a transfer a change of percent alone writes nothing.
    if (new_status || status.Changed || (Is_Transfer(status.Status) && new_step)) {
        line.Last_Shown_Percent = status.Percent;
        Write(Status_Json(status) + QLatin1Char('\n'));
    }
}

QString Status_Output::Live_Line(const Line& line) const
{
    const Target_Status& s = line.Last;
    // Negative widths pad on the right, which keeps the columns aligned from device to device.
    QString text = QStringLiteral("%1  %2 %3").arg(s.Target, -16).arg(s.Stage, -13).arg(s.Status, -16);
    if (Is_Transfer(s.Status))
        text += QStringLiteral("%1%  %2").arg(s.Percent, 3).arg(Time_Left(line.Stage_Clock, s.Percent));
    else if (!s.Reason.isEmpty())
        text += s.Reason;
    else if (s.Stage == QLatin1String("done") && s.Changed)
        text += *s.Changed ? QStringLiteral("changed") : QStringLiteral("unchanged");
    return text;
}

void Status_Output::Redraw()
{
    QString text;
    // Each line ends with a line feed, so the cursor rests below the block; with 3 devices it goes
    // up 3 lines to draw over them. Other output in between would shift the block.
    if (Drawn)
        text += QStringLiteral("\x1b[%1A").arg(Targets.size());
    // Each line is erased first, or the tail of a longer old text would stay visible.
    for (const QString& t : Targets)
        text += QStringLiteral("\r\x1b[2K") + Live_Line(Lines[t]) + QLatin1Char('\n');
    Drawn = true;
    Write(text);
}

void Status_Output::Finish(const std::vector<Target_Outcome>& outcomes, int exit_code)
{
    // Summary_Text brings its own last line end, Summary_Json does not.
    Write(Terminal ? Summary_Text(outcomes) : Summary_Json(outcomes, exit_code) + QLatin1Char('\n'));
}
