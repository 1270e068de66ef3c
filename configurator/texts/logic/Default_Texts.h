#pragma once
// The built-in English texts of the text table.
#include <QStringList>

inline constexpr int Default_Texts_Size = 1200;

// All 1200 built-in texts in index order; unused indices hold " ".
QStringList Default_Texts();
