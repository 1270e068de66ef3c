#pragma once
// Checks a read-back file against the file that was written.
#include "Result.h"

#include <QString>

// Succeeds when every byte of `source` equals the byte at the same position
// of `read_back`; bytes of the read-back past the source's end are ignored
// (a read-back covers whole 128-byte blocks). A difference, a read-back that
// ends early or a file that cannot be opened fail with a message saying
// which. The read-back file is deleted whatever the result.
Result<> Compare_Files(const QString& source, const QString& read_back);
