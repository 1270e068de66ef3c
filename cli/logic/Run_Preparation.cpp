/*
 * Each target is taken in turn: its image and, when chosen, its firmware are fetched through a
 * cache, and failures are collected rather than ending the loop, so one pass reports them all.
 * Targets without overrides share the image built and written for their project, while one with
 * overrides gets an image of its own in memory. Once all targets are seen, equal problems are
 * merged into shared lines. Target indexes tie the problems to the devices, so every input target
 * keeps its place in the result.
 */
#include "Run_Preparation.h"
#include "Device_Values.h"
#include "Firmware_Check.h"
#include "Locked_Image_Build.h"
#include "Par_Gen_File.h"
#include "Par_Gen_Model.h"
#include "Project_Files.h"
#include "Safe_Text.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <map>

namespace {

const QString Firmware_Source = QStringLiteral("the firmware files come from the device maker");

// The update dialog's check of the firmware file, in the command line's words.
QString Firmware_Words(const QString& path, qint64 max)
{
    const Firmware_Check check = Check_Firmware_File(path, max);
    switch (check.Problem) {
    case Firmware_Problem::None:
        return {};
    case Firmware_Problem::Missing:
        // Missing can also be reported for something that exists but is no regular file, such as a
        // folder, and the message tells the two apart.
        return QFileInfo::exists(path)
                   ? QStringLiteral("firmware file %1 is not a regular file").arg(path)
                   : QStringLiteral("firmware file %1 is missing (%2)").arg(path, Firmware_Source);
    case Firmware_Problem::Empty:
        return QStringLiteral("firmware file %1 is empty (%2)").arg(path, Firmware_Source);
    case Firmware_Problem::Too_Large:
        return QStringLiteral("firmware file %1 has %2 bytes, more than its section holds (%3)")
            .arg(path)
            .arg(check.Size)
            .arg(max);
    case Firmware_Problem::Unreadable:
        break; // reading it names the reason
    }
    return {};
}

// The name and the size limit of a firmware file both come from this entry, which keeps them on
// the same channel.
Firmware_Need Need_Of(Target_Kind kind)
{
    return Firmware_For_Channel(kind == Target_Kind::Ethernet ? 1 : 0);
}

} // namespace

QString Firmware_File_For(Target_Kind kind, const QString& chosen, const QString& master_dir)
{
    return chosen.isEmpty() ? master_dir + QLatin1Char('/') + Need_Of(kind).Name : chosen;
}

Result<QByteArray> Firmware_Bytes(const QString& path, Target_Kind kind)
{
    // The check comes before opening, so a file over the limit is refused without being loaded. An
    // unreadable one gives no words here and fails at open, where the system's reason is known.
    if (const QString problem = Firmware_Words(path, Need_Of(kind).Limit); !problem.isEmpty())
        return Fail(problem);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("firmware file %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

namespace {

// A configuration for a device with an Ethernet port: Device_Type_Type
// exactly "1" or "2"; a file or an element that is missing means none.
bool Is_Ethernet_Project(const QString& pargen_file)
{
    const Result<Par_Gen_Model> read = Read_Par_Gen_Model(pargen_file);
    // A file that cannot be read counts as having no Ethernet port; this function reports no error
    // of its own.
    if (!read.Is_Ok() || !read.Value().Stored)
        return false;
    const std::optional<QString>& text = read.Value().Stored->Text(Par_Gen_Element::Device_Type_Type);
    // The text is compared as it stands, so "01" or " 1" does not count as Ethernet.
    return text && (*text == QLatin1String("1") || *text == QLatin1String("2"));
}

QString Channel_Problem(const QString& project_dir, bool ethernet_project)
{
    return ethernet_project
               ? QStringLiteral("%1 is a configuration for a device with Ethernet port: give its "
                                "address with --ip")
                     .arg(project_dir)
               : QStringLiteral("%1 is a configuration for a device without Ethernet port: give "
                                "its serial port with --port")
                     .arg(project_dir);
}

// Builds and writes the image of one project, as the update step does.
Result<Device_Image> Project_Image(const Update_Target& t)
{
    const QString pargen = t.Project_Dir + QLatin1Char('/') + Par_Gen_File_Name;
    // A reason already recorded for the missing project is preferred to the general message.
    if (!QFileInfo(t.Project_Dir).isDir())
        return Fail(t.Project_Missing.isEmpty()
                        ? QStringLiteral("project folder %1 does not exist").arg(t.Project_Dir)
                        : t.Project_Missing);
    if (!QFileInfo(pargen).isFile())
        return Fail(QStringLiteral("project folder %1 has no %2").arg(t.Project_Dir, Par_Gen_File_Name));
    const bool ethernet_project = Is_Ethernet_Project(pargen);
    // Refuses a mismatch in either direction, and does so before the build, so that a project
    // named with the wrong channel has no files written.
    if (ethernet_project != (t.Kind == Target_Kind::Ethernet))
        return Fail(Channel_Problem(t.Project_Dir, ethernet_project));
    return Build_And_Write_Project_Image(t.Project_Dir);
}

// The image of a device with values of its own, built in memory only: the
// project folder is shared by the whole fleet and stays as it is.
Result<Device_Image> Image_With_Own_Values(const Update_Target& t, const Result<Par_Gen_Values>& project,
                                           QStringList& effective)
{
    // The project's values are handed over as a Result, so a failed read of them is passed on to
    // the build as well.
    const Result<Device_Values_Image> built = Build_Device_Values_Image(t, project);
    if (!built)
        return Fail(built.Error_Message());
    // The channel is judged by what the build reports, after the device's own values have been
    // taken in, not by the project file alone.
    if (built.Value().Ethernet != (t.Kind == Target_Kind::Ethernet))
        return Fail(Channel_Problem(t.Project_Dir, built.Value().Ethernet));
    // Set only on success; after a failure the caller's list is unchanged.
    effective = built.Value().Effective;
    return built.Value().Image;
}

// The serial channel takes bank.bin, the Ethernet one bankK1.bin and bankK2.bin.
Device_Content Content_Of(Target_Kind kind, const Device_Image& image, const QByteArray& firmware)
{
    Device_Content content;
    content.Firmware = firmware;
    if (kind == Target_Kind::Serial) {
        content.Bank_Table = image.Bank_Table;
    } else {
        content.Record_Image = image.Record_Image;
        content.ID_Tables = image.ID_Tables;
    }
    return content;
}

// One line naming the target, after its targets file row when it has one.
QString Problem_Of(const Update_Target& t, const QString& problem)
{
    // A target with origin "row 4" and text "COM7" gives "row 4: COM7: " and then the problem;
    // without an origin the line starts at the text.
    const QString where = t.Origin.isEmpty() ? QString() : t.Origin + QStringLiteral(": ");
    return QStringLiteral("%1%2: %3").arg(where, Safe_Text(t.Text), problem);
}

// Problems by their words, so that one said for many devices is said once.
class Problem_Collector
{
public:
    void Add(size_t target, const QString& problem)
    {
        auto found = Concerned.find(problem);
        if (found == Concerned.end()) {
            // The hash has no order of its own, so this list keeps the problems in the order they
            // were first met.
            Order << problem;
            found = Concerned.insert(problem, {});
        }
        found->push_back(target);
    }

    // With three targets, one problem at 0 and 2 and another at 1, Shared gets one line,
    // Shared_Of_Target becomes 1, 0, 1, and the second problem goes to Of_Target[1] with Total_Own
    // at 1.
    Preparation_Problems Finish(const std::vector<Update_Target>& targets) const
    {
        Preparation_Problems problems;
        // Both lists are sized to the targets, so that any target index is valid even for a device
        // without problems.
        problems.Of_Target.resize(targets.size());
        problems.Shared_Of_Target.resize(targets.size());
        for (const QString& problem : Order) {
            const std::vector<size_t>& concerned = Concerned[problem];
            // Tested before the wording for all devices, so the problem of a run with a single
            // target names that target and is not called shared.
            if (concerned.size() == 1) {
                problems.Of_Target[concerned.front()] << Problem_Of(targets[concerned.front()], problem);
                ++problems.Total_Own;
                continue;
            }
            problems.Shared << Shared_Line(problem, concerned, targets);
            for (const size_t target : concerned)
                ++problems.Shared_Of_Target[target];
        }
        return problems;
    }

private:
    static QString Shared_Line(const QString& problem, const std::vector<size_t>& concerned,
                               const std::vector<Update_Target>& targets)
    {
        // Reached only with two or more devices concerned.
        if (concerned.size() == targets.size())
            return QStringLiteral("%1 (all %2 devices)").arg(problem).arg(concerned.size());
        const Update_Target& first = targets[concerned.front()];
        const QString where = first.Origin.isEmpty() ? QString() : QStringLiteral(" at ") + first.Origin;
        return QStringLiteral("%1 (%2 devices, the first %3%4)")
            .arg(problem)
            .arg(concerned.size())
            .arg(Safe_Text(first.Text), where);
    }

    // The indexes of the targets with this problem, in the order they were added; the text of the
    // problem is the key, so wording must be identical to be merged.
    QHash<QString, std::vector<size_t>> Concerned;
    QStringList Order;
};

// What each project and each firmware file gives, read once for a run
// however many devices share it.
struct Run_Cache
{
    // Failures are kept like successes: a broken project is tried once, and its repeated message
    // has the same words each time, which lets the collector merge it. A key looks like
    // "/fleet/a|serial".
    std::map<QString, Result<Device_Image>> Built;    // by project folder and channel
    // No channel in this key, since reading the values does not depend on it.
    std::map<QString, Result<Par_Gen_Values>> Values; // by project folder
    std::map<QString, Result<QByteArray>> Firmwares;  // by file and channel
};

Result<Par_Gen_Values> Project_Values(const QString& project_dir)
{
    const QString pargen = project_dir + QLatin1Char('/') + Par_Gen_File_Name;
    if (!QFileInfo(pargen).isFile())
        return Fail(QStringLiteral("project folder %1 has no %2").arg(project_dir, Par_Gen_File_Name));
    return Read_Par_Gen_File(pargen);
}

// Writes to effective only for a target with overrides.
Result<Device_Image> Image_For(const Update_Target& t, Run_Cache& cache, QStringList& effective)
{
    const QString channel =
        t.Kind == Target_Kind::Serial ? QStringLiteral("|serial") : QStringLiteral("|ethernet");
    if (t.Overrides.isEmpty()) {
        // The channel belongs to the key because Project_Image checks the project against it: the
        // same folder can be right for one target and wrong for another.
        auto found = cache.Built.find(t.Project_Dir + channel);
        if (found == cache.Built.end())
            found = cache.Built.emplace(t.Project_Dir + channel, Project_Image(t)).first;
        return found->second;
    }
    // A device with its own values gets its own image, built in memory.
    auto values = cache.Values.find(t.Project_Dir);
    if (values == cache.Values.end())
        values = cache.Values.emplace(t.Project_Dir, Project_Values(t.Project_Dir)).first;
    // The values are shared through the cache, but the image is built anew for each such device.
    return Image_With_Own_Values(t, values->second, effective);
}

// The firmware a target gets, and which file it came from.
Result<QByteArray> Firmware_For(const Update_Target& t, const Preparation_Input& input, Run_Cache& cache,
                                QString& file_used)
{
    const QString channel =
        t.Kind == Target_Kind::Serial ? QStringLiteral("|serial") : QStringLiteral("|ethernet");
    // Absolute, so that a message names the file wherever the run started.
    const QString file =
        QFileInfo(Firmware_File_For(t.Kind, input.Firmware_Override, input.Master_Dir)).absoluteFilePath();
    // One file given for both channels is checked once for each, as their size limits are looked
    // up separately.
    auto read = cache.Firmwares.find(file + channel);
    if (read == cache.Firmwares.end())
        read = cache.Firmwares.emplace(file + channel, Firmware_Bytes(file, t.Kind)).first;
    // Set even when the read failed, so the target still names the file that was tried.
    file_used = file;
    return read->second;
}

} // namespace

QString Preparation_Problems::Text() const
{
    QStringList lines = Shared;
    // Own problems follow in the order of the targets.
    for (const QStringList& own : Of_Target)
        lines << own;
    return lines.join(QLatin1Char('\n'));
}

Preparation Prepare_Run_Checked(const Preparation_Input& input)
{
    Preparation run;
    // This and the duplicate check return before any project is touched, with no targets and the
    // two lists by target left empty.
    if (input.Targets.empty()) {
        run.Problems.Shared << QStringLiteral("no target: give --port, --ip or --targets");
        return run;
    }
    if (const QString duplicate = Find_Duplicate_Target(input.Targets); !duplicate.isEmpty()) {
        run.Problems.Shared << duplicate;
        return run;
    }
    Run_Cache cache;
    Problem_Collector problems;
    run.Targets.reserve(input.Targets.size());
    for (size_t i = 0; i < input.Targets.size(); ++i) {
        const Update_Target& t = input.Targets[i];
        // A copy of the target, so that its overrides can be replaced by the effective ones while
        // Image_For still reads the originals from the input.
        Fleet_Target f{t, {}, {}};
        const Result<Device_Image> image = Image_For(t, cache, f.Target.Overrides);
        if (!image)
            problems.Add(i, image.Error_Message());
        // Looked up even when the image failed, so that both problems of a device are reported
        // together. Without firmware in the choice, an empty array stands as a success.
        const Result<QByteArray> firmware =
            input.Choice.Firmware ? Firmware_For(t, input, cache, f.Firmware_File) : QByteArray();
        if (!firmware)
            problems.Add(i, firmware.Error_Message());
        // If either one failed, the content stays empty.
        if (image && firmware)
            f.Content = Content_Of(t.Kind, image.Value(), firmware.Value());
        // Added whether or not it had problems, which keeps the indexes here in step with those in
        // the problem lists.
        run.Targets.push_back(std::move(f));
    }
    run.Problems = problems.Finish(input.Targets);
    return run;
}

Result<std::vector<Fleet_Target>> Prepare_Run(const Preparation_Input& input)
{
    Preparation run = Prepare_Run_Checked(input);
    if (!run.Problems.Empty())
        return Fail(run.Problems.Text());
    // The list is a member of a local object, which a plain return would copy.
    return std::move(run.Targets);
}
