/*
 * Turns the text of a targets file into Update_Target values, one line at a time, and stops at the
 * first line it refuses with a message that starts with the file name and row. Read_Targets_File
 * loads the file under a size limit and passes on the file's own folder as the base for project
 * names. Parse_Targets_File decodes a line, splits it with Split_Fields, takes the first line with
 * content as a header if it is one, and otherwise builds a target from the first two fields.
 */
#include "Targets_File.h"
#include "Project_Files.h"
#include "Read_Bounded.h"
#include "Targets_Header.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace {

// The fields of one line, or a message saying what is wrong with it.
Result<QStringList> Split_Fields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Stays set after the closing quote until the next comma: it keeps blanks inside the quotes
    // from being trimmed and lets nothing but blanks follow. The line "a""b" , c gives the fields
    // a"b and c: the doubled quote adds one, the blank before the comma is dropped.
    bool was_quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
                field += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty() && !was_quoted) {
            quoted = was_quoted = true;
            field.clear();
        } else if (c == QLatin1Char(',')) {
            fields << (was_quoted ? field : field.trimmed());
            field.clear();
            was_quoted = false;
        } else if (was_quoted) {
            if (!c.isSpace())
                return Fail(QStringLiteral("text after a closing quote"));
        } else {
            field += c;
        }
    }
    if (quoted)
        return Fail(QStringLiteral("a quote is not closed"));
    fields << (was_quoted ? field : field.trimmed());
    return fields;
}

} // namespace

Result<std::vector<Update_Target>> Parse_Targets_File(const QByteArray& text, const QString& file_name,
                                                      const QString& base_dir, const QString& data_dir)
{
    std::vector<Update_Target> targets;
    std::optional<Targets_Columns> columns;
    QHash<QString, Project_Place> projects; // folder by the name a row gives
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString row = QStringLiteral("%1:%2").arg(file_name).arg(n + 1);
        const QString where = row + QStringLiteral(": ");
        // A fresh stateless decoder for each line: a sequence cut off at the line's end counts as
        // an error of that row and cannot spill into the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(lines[n]);
        if (utf8.hasError())
            return Fail(where + QStringLiteral("not valid UTF-8"));
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const Result<QStringList> fields = Split_Fields(line);
        if (!fields)
            return Fail(where + fields.Error_Message());
        // Once a target or a header was read, a line starting with "target" is taken as an
        // ordinary device line.
        if (targets.empty() && !columns) {
            const Result<std::optional<Targets_Columns>> header = Read_Targets_Header(fields.Value());
            if (!header)
                return Fail(where + header.Error_Message());
            if ((columns = header.Value()))
                continue;
        }
        const Result<QStringList> overrides =
            columns ? Row_Overrides(*columns, fields.Value()) : Result<QStringList>(QStringList());
        if (!overrides)
            return Fail(where + overrides.Error_Message());
        // With a header, Row_Overrides has already made sure of at least two fields; without one,
        // the size test comes first, so the indexing stays in range.
        if ((!columns && fields.Value().size() != 2) || fields.Value()[0].isEmpty()
            || fields.Value()[1].isEmpty())
            return Fail(
                where + QStringLiteral("expected 'target,project folder', found '%1'").arg(Shown_Name(line)));
        if (const QString problem = Name_Problem(fields.Value()[1]); !problem.isEmpty())
            return Fail(
                where + QStringLiteral("project folder %1: %2").arg(Shown_Name(fields.Value()[1]), problem));
        // Looked up once per name: a fleet shares a few projects over many rows.
        auto known = projects.find(fields.Value()[1]);
        if (known == projects.end())
            known = projects.insert(fields.Value()[1], Find_Project(fields.Value()[1], base_dir, data_dir));
        const Project_Place& project = *known;
        Result<Update_Target> target = Target_From_Text(fields.Value()[0], project.Path);
        if (!target)
            return Fail(where + target.Error_Message());
        if (!project.Found)
            target.Value().Project_Missing = Project_Not_Found(fields.Value()[1], project);
        target.Value().Overrides = overrides.Value();
        target.Value().Origin = row;
        targets.push_back(target.Value());
    }
    // Reached for an empty file too, and for one that holds just comments and a header.
    if (targets.empty())
        return Fail(QStringLiteral("%1: lists no target").arg(file_name));
    return targets;
}

Result<std::vector<Update_Target>> Read_Targets_File(const QString& path, const QString& data_dir)
{
    const Result<QByteArray> text =
        Read_File_Bounded(path, Read_Bounds{Targets_File_Limit, QStringLiteral("a targets file"), nullptr});
    if (!text)
        return Fail(text.Error_Message());
    return Parse_Targets_File(text.Value(), path, QFileInfo(path).absolutePath(), data_dir);
}
