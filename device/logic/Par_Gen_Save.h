#pragma once
// Saving the communication parameters the way the settings dialog's OK
// does: the rules first, and only values that pass them reach the file.
// The dialog and the command line both save through here, so that the
// same values give the same checks and the same bytes.
#include "Par_Gen_Rules.h"
#include "Result.h"
#include <QString>
#include <optional>

struct Par_Gen_Save_Refusal
{
    std::optional<Par_Gen_Rule_Failure> Rule; // a rule failed: nothing was written
    QString Write_Error;                      // else the file could not be written
};

// Checks `values` with First_Failing_Rule and, when every rule holds,
// writes them to `path` atomically (the previous file stays on failure).
// std::nullopt when the file was written.
std::optional<Par_Gen_Save_Refusal> Save_Checked_Par_Gen(const QString& path, const Par_Gen_Values& values);
