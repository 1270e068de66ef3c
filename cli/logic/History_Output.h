#pragma once
// How `plexor history` shows runs: a table for a person, JSON lines for a
// script, CSV for a spreadsheet, and one run in full.
#include "Journal_Database.h"
#include <QString>
#include <vector>

enum class History_Format
{
    Table,
    Json,
    Csv
};

QString History_Table(const std::vector<Journal_Record>& records);
// One JSON object a line; every field is there, null where it is unknown.
QString History_Json(const std::vector<Journal_Record>& records);
// A header line, then one line a run, fields quoted where they must be.
QString History_Csv(const std::vector<Journal_Record>& records);
// "Name: value" a line, every field.
QString History_Full(const Journal_Record& record);

// A time as the history shows it to a person: local, to the second.
QString Local_Time_Text(const QDateTime& time);
