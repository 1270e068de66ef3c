#pragma once
// One parameter's value as `plexor diff` shows it: the value as the
// configuration stores it, the same for scripts, and what it means.
#include "Par_Gen_Values.h"
#include <QJsonValue>

struct Shown_Value
{
    QString Text;    // as stored: a position's number, a list's IDs joined by ", "
    QJsonValue Json; // numbers as numbers, a list as an array, other text as a string
    QString Meaning; // "115200 bit/s", "EVEN", "2 device IDs", "IP address 10.0.0.7" ...
};

Shown_Value Show_Value(const Par_Gen_Values& values, Par_Gen_Element element);

// Whether both configurations hold the same value for the element.
bool Same_Value(const Par_Gen_Values& a, const Par_Gen_Values& b, Par_Gen_Element element);

// How list `b` differs from list `a` by its IDs: "added 44; removed 9", or
// "the same IDs in another order"; empty when they are equal.
QString List_Change(const QStringList& a, const QStringList& b);
