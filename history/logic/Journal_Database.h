#pragma once
// One connection to the journal, used on the thread that opened it (as
// Qt's SQL connections must be): stores runs as they begin and end, and
// finds them again for the history. SQLite runs in write-ahead-log mode
// with a busy time-out, so that many programs write at once and wait for
// each other instead of failing; every change is one short transaction.
#include "Journal_Place.h"
#include "Run_Journal.h"
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <vector>

struct Journal_Record
{
    qint64 Id = 0;
    Run_Entry Entry;
};

// Which runs the history shows; empty fields do not filter.
struct Journal_Filter
{
    QDateTime Since; // started at or after
    QDateTime Until; // started before
    // Targets: a run whose target is one of these texts, whose target ends
    // in "/" and one of them (a by-id name without its folder), or whose
    // adapter serial number is one of them.
    QStringList Targets;
    QString Configuration;
    bool Failed = false;     // ended, and not "ok"
    bool Unfinished = false; // started and never ended
    int Limit = -1;          // the newest this many (-1: all)
};

// How long a program waits for another that holds the SQLite file.
inline constexpr int Journal_Busy_Ms = 10000;

class Journal_Database
{
public:
    Journal_Database();
    ~Journal_Database();
    Journal_Database(const Journal_Database&) = delete;
    Journal_Database& operator=(const Journal_Database&) = delete;

    // Connects and creates or upgrades the tables.
    Result<void> Open(const Journal_Place& place);

    Result<qint64> Insert(const Run_Entry& entry);
    Result<void> Complete(qint64 id, const Run_Entry& entry);

    // Newest first.
    Result<std::vector<Journal_Record>> Find(const Journal_Filter& filter);
    // Fails when there is no run with that number.
    Result<Journal_Record> Find_One(qint64 id);

private:
    Result<QVariant> Text_Id(const QString& text);
    Result<void> In_Transaction(const std::function<Result<void>()>& work);
    Result<std::vector<Journal_Record>> Select(const QString& where, const QVariantList& values,
                                               const QString& tail);

    QString Name;
    QSqlDatabase Db;
    QHash<QString, qint64> Known_Texts; // committed texts and their numbers
    QHash<QString, qint64> New_Texts;   // found in the running transaction
};
