/*
 * Recognises the header line of a targets file and pairs its names with the cells of later lines.
 * Read_Targets_Header keeps the names in column order, and Row_Overrides depends on that order:
 * name i belongs to field 2 + i.
 */
#include "Targets_Header.h"
#include "Config_Assignment.h"
#include "Safe_Text.h"

Result<std::optional<Targets_Columns>> Read_Targets_Header(const QStringList& fields)
{
    // value() gives an empty string past the end, so a line with a single field needs no size
    // check here.
    if (fields.value(0).compare(QLatin1String("target"), Qt::CaseInsensitive) != 0)
        return std::optional<Targets_Columns>();
    if (fields.value(1).compare(QLatin1String("project"), Qt::CaseInsensitive) != 0)
        return Fail(QStringLiteral("a header line names its columns 'target,project' first"));
    Targets_Columns columns;
    for (const QString& name : fields.mid(2)) {
        if (!Is_Config_Name(name))
            return Fail(QStringLiteral("unknown parameter '%1' in the header line; %2")
                            .arg(Safe_Text(name), Parameter_Names_Hint));
        if (columns.Parameters.contains(name))
            return Fail(QStringLiteral("the header line names '%1' twice").arg(name));
        columns.Parameters << name;
    }
    if (Result<> distinct = Check_Distinct_Names(columns.Parameters); !distinct)
        return Fail(distinct.Error_Message());
    return std::optional<Targets_Columns>(columns);
}

Result<QStringList> Row_Overrides(const Targets_Columns& columns, const QStringList& fields)
{
    const int expected = 2 + int(columns.Parameters.size());
    if (fields.size() != expected)
        return Fail(QStringLiteral("expected %1 fields as the header line names, found %2")
                        .arg(expected)
                        .arg(fields.size()));
    QStringList overrides;
    // With the names A and B, the line "ttyUSB0,line1,,5" has the four expected fields and gives
    // just "B=5".
    for (int i = 0; i < columns.Parameters.size(); ++i)
        if (!fields[2 + i].isEmpty())
            overrides << columns.Parameters[i] + QLatin1Char('=') + fields[2 + i];
    return overrides;
}
