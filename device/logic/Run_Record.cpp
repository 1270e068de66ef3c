/*
 * Keeps one Run_Entry through a run and hands it to the journal twice, from Begin and from Finish.
 * The id from the first call ties the two together. Journal failures end in Note instead of being
 * returned, so the caller has to ask Error for them.
 */
#include "Run_Record.h"
#include <QCryptographicHash>
#include <QFileInfo>

QString Sha256_Text(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The journal is not owned and must outlive the record.
Run_Record::Run_Record(Run_Journal* journal, Run_Entry entry) : Journal(journal), Entry(std::move(entry)) {}

void Run_Record::Begin(const QString& operation, const QString& target, const QString& firmware_file,
                       const QByteArray& firmware, const QByteArray& image)
{
    if (!Journal)
        return;
    Entry.Started = QDateTime::currentDateTimeUtc();
    Entry.Operation = operation;
    // A target already set in the entry given to the constructor wins over this one.
    if (Entry.Target.isEmpty())
        Entry.Target = target;
    if (!firmware.isEmpty())
        Entry.Firmware_File = QFileInfo(firmware_file).fileName();
    Entry.Firmware_Sha256 = Sha256_Text(firmware);
    Entry.Image_Sha256 = Sha256_Text(image);
    const Result<qint64> begun = Journal->Begin(Entry);
    if (begun)
        Id = begun.Value();
    else
        Note(QStringLiteral("start"), begun.Error_Message());
}

void Run_Record::Finish(const Target_Outcome& outcome)
{
    // Without an id the start was not stored, so there is no entry to complete.
    if (!Journal || !Id)
        return;
    Entry.Ended = QDateTime::currentDateTimeUtc();
    Entry.Bytes_Written = outcome.Bytes_Written;
    Entry.Outcome = Cause_Word(outcome.Cause);
    Entry.Detail = outcome.Error.isEmpty() ? outcome.Detail : outcome.Error;
    if (const Result<> finished = Journal->Finish(*Id, Entry); !finished)
        Note(QStringLiteral("end"), finished.Error_Message());
}

void Run_Record::Note(const QString& step, const QString& message)
{
    // Keeps the first message; later ones are dropped.
    if (Journal_Error.isEmpty())
        Journal_Error = QStringLiteral("the run's %1 was not recorded: %2").arg(step, message);
}
