#pragma once
// What a run on one device shares, whatever the channel: the outcome it
// builds, the status changes it reports, and the verdict of a look at what
// the device already holds.
#include "Target_Status.h"
#include "Update_Target.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class Target_Run_Base
{
protected:
    Target_Run_Base(const Update_Target& target, Status_Sink sink);

    void Report(const QString& stage, const QString& status, int percent = 0,
                std::optional<bool> changed = {});

    // After the device was read and compared with the files: a verify run
    // ends here with what differs (false); any other run goes on (true).
    bool Go_On_After_Look(const QStringList& differing, bool verify_only);

    Target_Outcome Out;

private:
    QString Target_Text;
    Status_Sink Sink;
};

// The whole content of a file, or nothing when it cannot be read.
QByteArray File_Bytes(const QString& path);
