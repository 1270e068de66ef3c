#pragma once
// The update run's record in a journal: the entry opened before the first
// byte goes out and completed at the end. A journal that cannot write
// leaves its message here, once, for the program to report; the run goes
// on as if nothing had happened.
#include "Run_Journal.h"
#include "Target_Status.h"
#include <QByteArray>
#include <optional>

class Run_Record
{
public:
    // journal null: nothing is recorded.
    Run_Record(Run_Journal* journal, Run_Entry entry);

    // Fills what the run knows and stores the entry as started (UTC now).
    void Begin(const QString& operation, const QString& target, const QString& firmware_file,
               const QByteArray& firmware, const QByteArray& image);
    // Completes the entry with the outcome (end time, bytes written, cause).
    void Finish(const Target_Outcome& outcome);

    // The first message of a journal that failed; empty when none did.
    const QString& Error() const { return Journal_Error; }

private:
    void Note(const QString& step, const QString& message);

    Run_Journal* Journal;
    Run_Entry Entry;
    std::optional<qint64> Id; // set once Begin stored the entry
    QString Journal_Error;
};

// The SHA-256 of bytes in lowercase hexadecimal; empty for no bytes.
QString Sha256_Text(const QByteArray& bytes);
