#pragma once
// How far one device's whole run has come, weighed by the bytes of each
// transfer it plans (the firmware part is far larger than the
// configuration), so that its time left covers the whole run and not
// only the stage under way.
#include "Target_Status.h"
#include <QSet>
#include <QtGlobal>

struct Run_Plan
{
    qint64 Firmware_Bytes = 0;
    qint64 Configuration_Bytes = 0;
    Update_Choice Choice;
};

class Run_Estimate
{
public:
    explicit Run_Estimate(const Run_Plan& plan);
    // Follows the device's statuses in the order they came.
    void Follow(const Target_Status& status);
    // 0 to 100; a part found the same as the files drops its writes.
    int Whole_Percent() const;

private:
    qint64 Bytes_Of(const QString& stage) const;
    int Writes_Per_Part() const;

    Run_Plan Plan;
    qint64 Total = 0;
    qint64 Done = 0;    // transfers finished
    qint64 Current = 0; // the transfer under way
    int Current_Percent = 0;
    QString Transfer; // "stage/status" of the transfer under way
    QSet<QString> Found_Same;
};
