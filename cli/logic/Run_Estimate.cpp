/*
 * The total is planned up front as bytes times transfers, then each status moves bytes from the
 * transfer under way to those done. A change of stage or status is what ends a transfer, so the
 * statuses must come in order. Parts found unchanged shrink the total instead of counting as done.
 */
#include "Run_Estimate.h"

namespace {

bool Is_Transfer(const QString& status)
{
    return status == QLatin1String("writing") || status == QLatin1String("reading");
}

} // namespace

Run_Estimate::Run_Estimate(const Run_Plan& plan) : Plan(plan)
{
    // Each part is read first to compare (verify, --if-different), then
    // written and read back, as the run's choice says.
    const int transfers = (Plan.Choice.Verify_Only || Plan.Choice.If_Different ? 1 : 0) + Writes_Per_Part();
    // With If_Different and Read_Back each part has 1 + 2 = 3 transfers, so 1000 firmware and 100
    // configuration bytes give a total of 3300.
    if (Plan.Choice.Firmware)
        Total += transfers * Plan.Firmware_Bytes;
    if (Plan.Choice.Configuration)
        Total += transfers * Plan.Configuration_Bytes;
}

int Run_Estimate::Writes_Per_Part() const
{
    if (Plan.Choice.Verify_Only)
        return 0;
    return Plan.Choice.Read_Back ? 2 : 1;
}

qint64 Run_Estimate::Bytes_Of(const QString& stage) const
{
    if (stage == QLatin1String("firmware"))
        return Plan.Firmware_Bytes;
    if (stage == QLatin1String("configuration"))
        return Plan.Configuration_Bytes;
    // Any other stage weighs nothing and leaves the percentage as it is.
    return 0;
}

void Run_Estimate::Follow(const Target_Status& status)
{
    const QString transfer = status.Stage + QLatin1Char('/') + status.Status;
    if (!Transfer.isEmpty() && transfer != Transfer) {
        // The finished transfer counts in full, whatever percentage it last reported.
        Done += Current;
        Current = 0;
        Transfer.clear();
    }
    if (Is_Transfer(status.Status)) {
        Transfer = transfer;
        Current = Bytes_Of(status.Stage);
        Current_Percent = qBound(0, status.Percent, 100);
    }
    // A part that already holds its files is not written.
    if (status.Status == QLatin1String("same") && Plan.Choice.If_Different
        && !Found_Same.contains(status.Stage)) {
        // Remembering the stage keeps a repeated status from taking the writes off twice. In the
        // example above, firmware found the same lowers 3300 by 2 * 1000 to 1300.
        Found_Same.insert(status.Stage);
        Total -= Writes_Per_Part() * Bytes_Of(status.Stage);
    }
}

int Run_Estimate::Whole_Percent() const
{
    // Nothing planned gives 0 and avoids a division by zero.
    if (Total <= 0)
        return 0;
    // With 1000 of 3300 bytes done and another 1000 at 50 percent, this is 150000 / 3300, cut to
    // 45.
    const qint64 percent = (Done * 100 + Current * Current_Percent) / Total;
    return int(qBound(qint64(0), percent, qint64(100)));
}
