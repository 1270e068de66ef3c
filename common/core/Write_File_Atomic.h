#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// Writes data to path through a temporary file in the same folder and a
// rename, so that a crash or a full disk never leaves a half file where a
// good one stood, and two writers never see each other's half. A failure
// says "<path>: <reason>" and leaves whatever stood at path untouched.
Result<> Write_File_Atomic(const QString& path, const QByteArray& data);
