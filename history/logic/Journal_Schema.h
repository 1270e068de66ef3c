#pragma once
// The tables of the journal, the same in SQLite and PostgreSQL, created
// and upgraded by the program: journal_schema holds the version the
// tables have, and each upgrade step runs once, in order, in one
// transaction with the version's change. Texts that repeat from run to
// run (station, user, program, target, configuration, outcome...) are
// kept once in journal_texts and named by their number, which keeps a
// run's row small; the two SHA-256 sums are kept as 32 bytes each.
#include "Result.h"
#include <QSqlDatabase>

// The version this program writes and reads.
inline constexpr int Journal_Schema_Version = 1;

// Creates the tables or upgrades them to Journal_Schema_Version. Fails
// (and changes nothing) for a journal of a newer version than this
// program knows.
Result<void> Prepare_Journal_Schema(QSqlDatabase& db);

bool Is_Postgresql(const QSqlDatabase& db);

// Runs one statement; the failure names it and the driver's words.
Result<void> Execute(QSqlDatabase& db, const QString& statement);
