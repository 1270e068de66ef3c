#pragma once
// Saving the communication parameters the way the settings dialog's OK
// does: the rules first, and only values that pass them reach the file.
// The dialog and the command line both save through here, so that the
// same values give the same checks and the same bytes.
#include "Folder_Lock.h"
#include "Par_Gen_Rules.h"
#include "Result.h"
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// Where a read-change-write stopped, when it stopped before the checks.
enum class Par_Gen_Save_Step
{
    Checks, // a value or a rule was refused, or the file could not be written
    Lock,   // another writer held the folder's lock
    Read,   // ParGen.xml could not be read
    Change, // the change itself was refused
};

struct Par_Gen_Save_Refusal
{
    std::optional<Par_Gen_Value_Fault> Value; // a value no configuration may hold: nothing was written
    std::optional<Par_Gen_Rule_Failure> Rule; // a rule failed: nothing was written
    QString Write_Error; // else the folder's lock, the file's reading or its writing failed
    QString Rule_Value;  // for a failed rule, the value of its field as stored ("abc", "1")
    Par_Gen_Save_Step Step = Par_Gen_Save_Step::Checks;
};

// Checks `values` with First_Invalid_Value and First_Failing_Rule and,
// when all hold, writes them to `path` atomically (the previous file stays
// on failure). std::nullopt when the file was written.
std::optional<Par_Gen_Save_Refusal> Save_Checked_Par_Gen(const QString& path, const Par_Gen_Values& values);

// A change of the values a configuration holds now; a failure refuses
// the change with its message and nothing is written.
using Par_Gen_Change = std::function<Result<>(Par_Gen_Values& values)>;

// Read-change-write of the ParGen.xml in `project_dir` under the folder's
// lock (Folder_Lock), so that two writers at once both keep their change:
// reads the file (a new configuration's values when it has none), applies
// `change`, and saves as Save_Checked_Par_Gen does. A refused change, a
// lock that another writer holds past lock_wait_ms, and a file that cannot
// be read come back in Write_Error.
std::optional<Par_Gen_Save_Refusal> Change_Par_Gen(const QString& project_dir, const Par_Gen_Change& change,
                                                   int lock_wait_ms, const std::atomic<int>* stop = nullptr);

// What the settings dialog saves when the file changed while it was open:
// the file's values now, with each parameter the user changed in the
// dialog (`edited` differs from `shown`, what the dialog loaded) taken
// from the dialog. Nobody's change is lost.
Par_Gen_Values Merge_Dialog_Changes(const Par_Gen_Values& shown, const Par_Gen_Values& edited,
                                    const Par_Gen_Values& current);

// The dialog's OK: under the folder's lock, its changes merged into the
// file as it is now (Merge_Dialog_Changes), checked and saved.
std::optional<Par_Gen_Save_Refusal> Save_Dialog_Par_Gen(const QString& project_dir,
                                                        const Par_Gen_Values& shown,
                                                        const Par_Gen_Values& edited,
                                                        int lock_wait_ms = Folder_Lock_Wait_Ms);
