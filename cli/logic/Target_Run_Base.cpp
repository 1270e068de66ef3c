/*
 * Holds what a device's run shares: the outcome labelled with its target, status reports to the
 * sink, and the decision after comparing device and files.
 */
#include "Target_Run_Base.h"

#include "Exit_Codes.h"

#include <QFile>

Target_Run_Base::Target_Run_Base(const Update_Target& target, Status_Sink sink)
    : Target_Text(target.Text), Sink(std::move(sink))
{
    Out.Target = target.Text;
    Out.Project_Dir = target.Project_Dir;
}

void Target_Run_Base::Report(const QString& stage, const QString& status, int percent,
                             std::optional<bool> changed)
{
    Sink(Target_Status{Target_Text, stage, status, percent, changed});
}

bool Target_Run_Base::Go_On_After_Look(const QStringList& differing, bool verify_only)
{
    // Differences are no failure when a write may follow, so the outcome stays untouched.
    if (!verify_only)
        return true;
    Out.Detail = differing.isEmpty() ? QStringLiteral("same as the files")
                                     : QStringLiteral("differs: ") + differing.join(QStringLiteral(", "));
    if (!differing.isEmpty()) {
        Out.Exit = Exit_Read_Back_Differs;
        Out.Error =
            QStringLiteral("the device differs from the files: ") + differing.join(QStringLiteral(", "));
    }
    // A verify run ends here either way; with "firmware" differing, Detail reads "differs:
    // firmware" and the exit code is set too.
    return false;
}

QByteArray File_Bytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
