#include "Read_Back_Names.h"

QString Read_Back_Stamp(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QString s;
    for (int part : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()})
        s += QString::number(part);
    return s;
}

QString Firm_Read_Back_Name(const QString& firm_file, const QDateTime& when)
{
    const QString folder = firm_file.left(firm_file.lastIndexOf(QLatin1Char('/')) + 1);
    return folder + QStringLiteral("USB") + Read_Back_Stamp(when) + QStringLiteral(".b79");
}

QString Proj_Read_Back_Name(const QString& proj_file, const QDateTime& when)
{
    return proj_file + QStringLiteral("ParGen_") + Read_Back_Stamp(when) + QStringLiteral(".b79");
}
