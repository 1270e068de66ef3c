#pragma once
// The words of a device that failed, derived from the outcome's cause and
// detail: the status its stage ends with and the error the summary and
// standard error show. Nothing here decides anything by reading a message.
#include "Device_Outcome.h"
#include "Target_Status.h"
#include <QString>

inline const QString Interrupted_Message = QStringLiteral("interrupted by a stop request");

// The cause as a sentence; an interruption names its signal
// ("interrupted by SIGTERM").
QString Cause_Text(const Device_Outcome& outcome);

// The outcome's detail (for a port that did not open, what stands between
// the user and it), or a sentence for its cause when it has none. An
// interruption always says so, with the session's detail after it.
QString Outcome_Text(const Device_Outcome& outcome);

// "differs" for a read-back that does not match, "interrupted" for a stop,
// else "error".
QString Failed_Stage_Status(Device_Cause cause);

// The warning for a write that was cut off.
QString Half_Written_Text(Target_Kind kind, const QString& stage);

// Why a write of `stage` ("firmware", "configuration") failed, one piece
// after the other: a serial device that never answered, the stage's verdict ("firmware: Error", or "Error
// After Read" for a read-back that differs), the detail, a stop request, and the warning when the device may
// hold the part half written. port_path: the serial port, for the words of
// a device that never answered.
QString Write_Failure_Text(Target_Kind kind, const QString& port_path, const QString& stage,
                           const Device_Outcome& outcome, bool half_written);
