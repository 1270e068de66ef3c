#pragma once
// Rows of cells as a table for a terminal: each column as wide as its
// widest cell, two blanks between columns, no blanks at a line's end.
#include <QString>
#include <QStringList>
#include <vector>

QString Aligned_Columns(const std::vector<QStringList>& rows);
