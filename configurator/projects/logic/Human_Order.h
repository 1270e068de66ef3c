#pragma once
// The order in which a person expects names: letters without regard to
// case or accents ("alpha", "Ärger", "Beta"), and runs of digits by their
// value ("Line 2" before "Line 10"). Names equal under that rule ("Pump"
// and "pump", "Line 2" and "Line 02") keep a fixed order among themselves.
#include <QString>
#include <QStringList>

bool Human_Less(const QString& a, const QString& b);

void Sort_In_Human_Order(QStringList& names);
