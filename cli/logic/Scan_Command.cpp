/*
 * Runs one scan from the command line to the exit status. The arguments become a Scan_Request, the
 * request becomes one Scan_Row per port or address, and the later steps fill in those same rows.
 * Probing sets Probe, comparing reads it and sets Equal and Differences, and the listing and the
 * targets file are made from the finished rows, so the steps must keep this order. Mistakes on the
 * command line, an unusable project among them, end the run before the first row is made. A device
 * that does not answer is a result in its row and leaves the exit status alone.
 */
#include "Scan_Command.h"
#include "Cli_Arguments.h"
#include "Diff_Compare.h"
#include "Exit_Codes.h"
#include "Project_Files.h"
#include "Scan_Output.h"
#include "Write_File_Atomic.h"
#include <QDir>
#include <QRegularExpression>

namespace {

// The scan ran and its listing was printed, but the file of --write-targets was not written.
// Help_Text repeats the number.
constexpr int Exit_Targets_Unwritten = 1;
// The most addresses one range may name: the last number runs 0 to 255.
constexpr int Max_Range = 256;

// The reply waits in this text are typed by hand and match the defaults of Probe_Timing (500 ms
// and 300 ms), so the two have to change together.
const char Help_Text[] = R"(Usage: plexor scan [OPTION]...
List the serial ports of this machine: each port with its stable name
(/dev/serial/by-id/...), its USB adapter's maker, product and serial
number, the programs that hold it and whether this user may open it.
Nothing is opened and nothing is sent unless --probe is given.

  -p, --port PORT        only this port (repeatable); any path is taken
  -i, --ip ADDRESS[-LAST][:PORT]
                         a device with Ethernet port at ADDRESS, or every
                         address from ADDRESS to LAST in its last number
                         (127.0.0.1-20); the boot loader's UDP port is
                         {BOOT_PORT} unless PORT is given (repeatable). With
                         --ip alone, no serial port is listed.
      --probe            ask every port that may be opened, and every
                         address, once whether a boot loader answers:
                         one read request each, all at the same time, so
                         a port without an answer costs the reply wait
                         (0.5 s serial, 0.3 s Ethernet) and no more. From
                         each boot loader that answers, the configuration
                         it holds is read, as 'plexor read' reads it, and
                         shown in one line: device type, each serial
                         port's baud rate, parity and stop bits, and the
                         Ethernet address. A port that another program
                         has locked is not asked (it shows as busy).
                         Nothing is ever written.
  -P, --project PROJECT_DIR
                         with --probe: say of each device whether it
                         holds this configuration (as 'plexor diff'
                         decides)
      --write-targets FILE
                         with --probe and --project: write a targets file
                         for 'plexor update --targets FILE' naming every
                         device that answered (serial ones by their
                         stable name), each with PROJECT_DIR
      --table            a table (the default on a terminal)
      --json             one JSON object a line (the default otherwise)
  -h, --help             display this help and exit

docs/scan.md lists the exact bytes a probe sends.

Exit status: 0 listed; 1 the targets file cannot be written; 2 wrong
command line.
)";

// The long names are the keys that Request_Of looks up, so renaming an option means changing both
// places and the help. The flag is true for the options whose value Request_Of reads.
const std::vector<Option_Rule> Scan_Options = {
    {QStringLiteral("port"), QLatin1Char('p'), true}, {QStringLiteral("ip"), QLatin1Char('i'), true},
    {QStringLiteral("probe"), QChar(), false},        {QStringLiteral("project"), QLatin1Char('P'), true},
    {QStringLiteral("write-targets"), QChar(), true}, {QStringLiteral("table"), QChar(), false},
    {QStringLiteral("json"), QChar(), false},
};

// The command line after its checks. Later steps lean on what Request_Of has established:
// Project_Dir is set only together with Probe, and Targets_File only together with Project_Dir.
struct Scan_Request
{
    bool Probe = false;
    QStringList Ports;
    // Ranges are already expanded: one target per address.
    std::vector<Update_Target> Addresses;
    QString Project_Dir; // empty: no comparison
    QString Targets_File;
    bool Table = false;
};

// Returns the first mistake found, so the order of the checks decides which message the user sees
// when several apply.
Result<Scan_Request> Request_Of(const Parsed_Arguments& a, const Cli_Context& context)
{
    Scan_Request r;
    r.Probe = a.Has(QStringLiteral("probe"));
    r.Ports = a.All(QStringLiteral("port"));
    r.Targets_File = a.Last(QStringLiteral("write-targets"));
    if (a.Has(QStringLiteral("table")) && a.Has(QStringLiteral("json")))
        return Fail(QStringLiteral("give one of --table and --json"));
    // An option beats the terminal: --json on a terminal gives JSON and --table into a pipe gives
    // a table. Without either, context.Terminal decides.
    r.Table = a.Has(QStringLiteral("table")) || (context.Terminal && !a.Has(QStringLiteral("json")));
    if (!a.Operands.isEmpty())
        return Fail(QStringLiteral("unexpected '%1'").arg(a.Operands.first()));
    if (a.Has(QStringLiteral("project")) && !r.Probe)
        return Fail(QStringLiteral("--project needs --probe: a device's configuration is read only then"));
    // Looking for --project is enough here, because the check above has already refused --project
    // without --probe.
    if (!r.Targets_File.isEmpty() && !a.Has(QStringLiteral("project")))
        return Fail(QStringLiteral("--write-targets needs --probe and --project: each device line names "
                                   "the configuration it gets"));
    // The target made here is dropped; the loop turns a port that Serial_Target refuses into a
    // usage error before any row exists. Rows_Of makes the row's target from the described path.
    for (const QString& port : r.Ports)
        if (const Result<Update_Target> t = Serial_Target(port, {}); !t)
            return Fail(t.Error_Message());
    for (const QString& text : a.All(QStringLiteral("ip"))) {
        const Result<QStringList> addresses = Expand_Address_Range(text);
        if (!addresses)
            return Fail(addresses.Error_Message());
        for (const QString& address : addresses.Value()) {
            const Result<Update_Target> t = Ethernet_Target(address, {});
            if (!t)
                return Fail(t.Error_Message());
            r.Addresses.push_back(t.Value());
        }
    }
    if (a.Has(QStringLiteral("project"))) {
        const QString name = a.Last(QStringLiteral("project"));
        // The path is made absolute because Targets_Text writes it into the file, where a relative
        // one would depend on the directory the file is later used from.
        r.Project_Dir = QDir(Project_Folder(name, QDir::currentPath(), context.Data_Dir)).absolutePath();
    }
    return r;
}

std::vector<Scan_Row> Rows_Of(const Scan_Request& r, const Cli_Context& context)
{
    std::vector<Scan_Row> rows;
    const Scan_Roots roots{context.Dev_Root, context.Sys_Root};
    std::vector<Scanned_Port> ports;
    if (!r.Ports.isEmpty())
        for (const QString& port : r.Ports)
            ports.push_back(Describe_Port(port, roots));
    else if (r.Addresses.empty())
        ports = List_Serial_Ports(roots);
    for (Scanned_Port& port : ports) {
        Scan_Row row;
        // The path has to be read before the next line moves port into the row.
        row.Target = Serial_Target(port.Path, {}).Value();
        row.Port = std::move(port);
        rows.push_back(std::move(row));
    }
    // Port keeps its default values in an address row, so code that reads a row must look at
    // Target.Kind first.
    for (const Update_Target& address : r.Addresses) {
        Scan_Row row;
        row.Target = address;
        rows.push_back(std::move(row));
    }
    return rows;
}

// A port is asked only when this user may open it. One that another
// program has locked (every program of this package locks the port it
// uses) fails to open as busy, and nothing is sent to it.
bool May_Probe(const Scan_Row& row)
{
    // The kind is tested first because an Ethernet row's unused Port has Exists false and would
    // otherwise rule the address out.
    return row.Target.Kind == Target_Kind::Ethernet || (row.Port.Exists && row.Port.May_Open);
}

// Each job holds a reference to its own row and writes only that row's Probe, so the jobs need no
// lock among themselves. The vector must not grow or shrink while they run, and relay must outlive
// them, which relies on Run_Jobs returning only when they are done. A row that gets no job keeps
// an empty Probe.
void Probe_All(std::vector<Scan_Row>& rows, const Cli_Context& context)
{
    Stop_Relay relay;
    std::vector<std::function<void()>> jobs;
    for (Scan_Row& row : rows)
        if (May_Probe(row))
            jobs.push_back([&row, &relay] { row.Probe = Probe_Target(row.Target, Probe_Timing{}, relay); });
    Run_Jobs(jobs, context.Stop, relay);
}

// Equal stays empty for a row without a decoded configuration and for one whose comparison fails.
// Empty means unknown and must not be taken for different.
void Compare_With(std::vector<Scan_Row>& rows, const Diff_Side& project)
{
    for (Scan_Row& row : rows) {
        if (!row.Probe || !row.Probe->Has_Configuration)
            continue;
        // The bytes kept by the probe are compared, so the device is not read a second time.
        const Result<Diff_Outcome> diff = Compare_Sides(project, Device_Side(row.Name(), row.Probe->Image));
        if (!diff)
            continue;
        row.Equal = diff.Value().Differences.empty();
        for (const Diff_Line& line : diff.Value().Differences)
            row.Differences << line.Name;
    }
}

// Quotes a field only when it holds a comma or a quote, and doubles the quotes inside: a"b,c
// becomes "a""b,c", while /dev/ttyS0 stays as it is.
QString Csv_Field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    // The copy is needed because replace changes the string it is called on.
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

// Writes a comment line and a "name,folder" line per device. If no device answered, the text is
// the heading alone, and Run_Scan still writes the file.
QByteArray Targets_Text(const std::vector<Scan_Row>& rows, const QString& project_dir)
{
    QString text = QStringLiteral("# Devices whose boot loader answered 'plexor scan --probe', each with the "
                                  "configuration it gets.\n");
    for (const Scan_Row& row : rows) {
        // The answer decides, not Has_Configuration: a boot loader whose configuration could not
        // be read or decoded is listed too.
        if (!row.Probe || row.Probe->Answer != Probe_Answer::Boot_Loader)
            continue;
        text += QStringLiteral("# %1: %2\n").arg(row.Name(), Holds_Text(*row.Probe, row.Equal));
        text += Csv_Field(row.Name()) + QLatin1Char(',') + Csv_Field(project_dir) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace

// A text that is not a range comes back unchanged as a list of one, so success here does not mean
// the address is valid; Request_Of leaves that to Ethernet_Target.
Result<QStringList> Expand_Address_Range(const QString& text)
{
    static const QRegularExpression range(
        QStringLiteral("^(\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.)(\\d{1,3})-(\\d{1,3})(:\\d+)?$"));
    const QRegularExpressionMatch m = range.match(text);
    if (!m.hasMatch())
        return QStringList{text};
    const int first = m.captured(2).toInt();
    const int last = m.captured(3).toInt();
    // Three digits can go up to 999, hence the test against 255. 0-255 passes (255 is below 256),
    // 5-5 gives one address and 20-1 is refused.
    if (last < first || last - first >= Max_Range || last > 255)
        return Fail(QStringLiteral("--ip %1: the range must run upwards within 0 to 255").arg(text));
    QStringList addresses;
    // The number is written anew, so 001-003 gives 1, 2 and 3. The last capture is empty when no
    // port was given.
    for (int n = first; n <= last; ++n)
        addresses << m.captured(1) + QString::number(n) + m.captured(4);
    return addresses;
}

QString Scan_Help()
{
    return QString::fromUtf8(Help_Text).replace(QLatin1String("{BOOT_PORT}"),
                                                QString::number(Memory_Map::Boot_Port));
}

int Run_Scan(const QStringList& args, const Cli_Context& context)
{
    const QString command = QStringLiteral("scan");
    const Result<Parsed_Arguments> parsed = Parse_Arguments(args, Scan_Options);
    if (!parsed)
        return Usage_Error(context, command, parsed.Error_Message());
    const Result<Scan_Request> request = Request_Of(parsed.Value(), context);
    if (!request)
        return Usage_Error(context, command, request.Error_Message());
    const Scan_Request& r = request.Value();
    // The configuration is read before any device is asked: a wrong one
    // stops the scan with nothing sent.
    std::optional<Diff_Side> project;
    if (!r.Project_Dir.isEmpty()) {
        const Result<Diff_Side> side = Side_Of_Operand(r.Project_Dir);
        if (!side)
            return Usage_Error(context, command, side.Error_Message());
        project = side.Value();
    }
    std::vector<Scan_Row> rows = Rows_Of(r, context);
    if (r.Probe)
        Probe_All(rows, context);
    // Needs the probe's results; Request_Of has made sure that a project comes with --probe.
    if (project)
        Compare_With(rows, *project);
    // The listing goes out before the targets file is tried, so a file that cannot be written does
    // not cost the user the result.
    context.Out(r.Table ? Scan_Table(rows, r.Probe, !r.Project_Dir.isEmpty()) : Scan_Json(rows, r.Probe));
    if (r.Targets_File.isEmpty())
        return Exit_OK;
    if (const Result<> written = Write_File_Atomic(r.Targets_File, Targets_Text(rows, r.Project_Dir));
        !written) {
        Tell_Error(context, written.Error_Message());
        return Exit_Targets_Unwritten;
    }
    return Exit_OK;
}
