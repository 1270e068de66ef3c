/*
 * Prints a finished comparison as text lines or as one JSON object. Both forms go through the
 * differences first and then the firmware checks, and Firmware_Equal gives the verdict that
 * Equal() and the JSON share. Outcome.Not_Compared goes into the JSON alone, Outcome.Warnings into
 * neither form.
 */
#include "Diff_Report.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A value with neither text nor meaning is shown as two quotes, so that the place beside the arrow
// is not blank. Text "7" with meaning "115200 bit/s" gives "7 (115200 bit/s)".
QString Value_With_Meaning(const Shown_Value& v)
{
    if (v.Meaning.isEmpty())
        return v.Text.isEmpty() ? QStringLiteral("\"\"") : v.Text;
    if (v.Text.isEmpty())
        return QStringLiteral("(%1)").arg(v.Meaning);
    return QStringLiteral("%1 (%2)").arg(v.Text, v.Meaning);
}

// True when no firmware was compared, so the parameters alone then decide Equal().
bool Firmware_Equal(const Diff_Report& report)
{
    for (const Firmware_Comparison& check : report.Firmware)
        if (!check.Equal)
            return false;
    return true;
}

} // namespace

bool Diff_Report::Equal() const
{
    return Outcome.Differences.empty() && Firmware_Equal(*this);
}

QString Diff_Text(const Diff_Report& report)
{
    QString text;
    // The three strings go in by one arg call, so a "%2" inside a value is printed as it is and
    // not filled in.
    for (const Diff_Line& line : report.Outcome.Differences)
        text += QStringLiteral("%1: %2 -> %3\n")
                    .arg(line.Name, Value_With_Meaning(line.A), Value_With_Meaning(line.B));
    for (const Firmware_Comparison& check : report.Firmware)
        text +=
            QStringLiteral("firmware of %1 (%2): %3 %4\n")
                .arg(check.Side, check.Target,
                     check.Equal ? QStringLiteral("same as") : QStringLiteral("differs from"), check.File);
    return text;
}

QString Diff_Json(const Diff_Report& report)
{
    QJsonArray differences;
    for (const Diff_Line& line : report.Outcome.Differences)
        differences.append(QJsonObject{{QStringLiteral("name"), line.Name},
                                       {QStringLiteral("a"), line.A.Json},
                                       {QStringLiteral("b"), line.B.Json},
                                       {QStringLiteral("a_meaning"), line.A.Meaning},
                                       {QStringLiteral("b_meaning"), line.B.Meaning}});
    QJsonObject o{{QStringLiteral("equal"), report.Equal()},
                  {QStringLiteral("a"), report.A_Label},
                  {QStringLiteral("b"), report.B_Label},
                  {QStringLiteral("differences"), differences},
                  {QStringLiteral("not_compared"), QJsonArray::fromStringList(report.Outcome.Not_Compared)}};
    // Left out when no firmware was compared, so a script can tell that from firmware found equal.
    if (!report.Firmware.empty()) {
        QJsonArray checks;
        for (const Firmware_Comparison& check : report.Firmware)
            checks.append(QJsonObject{{QStringLiteral("side"), check.Side},
                                      {QStringLiteral("target"), check.Target},
                                      {QStringLiteral("file"), check.File},
                                      {QStringLiteral("equal"), check.Equal}});
        o.insert(QStringLiteral("firmware_equal"), Firmware_Equal(report));
        o.insert(QStringLiteral("firmware"), checks);
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}
