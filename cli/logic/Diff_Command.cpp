// plexor diff: compares two configurations, each a configuration folder,
// image files or a device, parameter by parameter; a device's firmware
// part is compared with the firmware file an update would write.
#include "Cli_Arguments.h"
#include "Cli_Commands.h"
#include "Diff_Report.h"
#include "Failure_Text.h"
#include "Project_Files.h"
#include "Read_Device.h"
#include "Run_Preparation.h"
#include "Update_Run.h"

namespace {

// The comparison was completed and found a difference. Operands or firmware that cannot be used
// give Exit_Bad_Command_Line instead.
constexpr int Exit_Differ = 1;

const std::vector<Option_Rule> Diff_Options = {
    {QStringLiteral("port"), QLatin1Char('p'), true},
    {QStringLiteral("ip"), QLatin1Char('i'), true},
    {QStringLiteral("firmware"), QLatin1Char('f'), true},
    {QStringLiteral("no-firmware"), QChar(), false},
    {QStringLiteral("json"), QChar(), false},
};

// A device side and the firmware its firmware part is compared with.
struct Device_Wanted
{
    int Side = 0; // 0: A, 1: B
    Update_Target Target;
    QString Firmware_File; // empty: not compared
    QByteArray Firmware;
};

QString Side_Name(int side)
{
    return side == 0 ? QStringLiteral("A") : QStringLiteral("B");
}

// What takes each side, in command-line order: 'o' an operand, 'p' a
// --port, 'i' an --ip. The words were checked by the parser already.
QString Side_Order(const QStringList& args)
{
    // The parser keeps operands, ports and addresses in separate lists, which loses their order
    // among each other, and that order decides what is A and what is B. So the raw words are
    // walked once more: `-p COM3 folder` gives "po", `folder --port=COM3` gives "op".
    QString order;
    bool options_ended = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        if (options_ended || word == QLatin1String("-") || !word.startsWith(QLatin1Char('-'))) {
            order += QLatin1Char('o');
        } else if (word == QLatin1String("--")) {
            options_ended = true;
        } else if (word.startsWith(QLatin1String("--"))) {
            const QString name = word.mid(2).section(QLatin1Char('='), 0, 0);
            // --firmware takes no side, but its value has to be known as one, or the file name
            // would count as an operand.
            const bool takes_value = name == QLatin1String("port") || name == QLatin1String("ip")
                                     || name == QLatin1String("firmware");
            if (name == QLatin1String("port") || name == QLatin1String("ip"))
                order += name[0];
            // `--port COM3` has its value in the next word, which is skipped; `--port=COM3`
            // carries it along.
            if (takes_value && !word.contains(QLatin1Char('=')))
                ++i;
        } else {
            // There is a second character: a lone "-" and an empty word were taken as operands
            // above.
            const QChar letter = word[1];
            if (letter == QLatin1Char('p') || letter == QLatin1Char('i'))
                order += letter;
            // `-p COM3` skips the next word, while in `-pCOM3` the value is part of the word.
            if (word.size() == 2 && QStringLiteral("pif").contains(letter))
                ++i;
        }
    }
    return order;
}

// The devices, each with the side it takes.
Result<std::vector<Device_Wanted>> Devices_Of(const Parsed_Arguments& a, const QString& order)
{
    std::vector<Device_Wanted> devices;
    const QStringList ports = a.All(QStringLiteral("port"));
    const QStringList addresses = a.All(QStringLiteral("ip"));
    // Each kind has its own counter, so the n-th 'p' takes the n-th --port: the order "ip" makes
    // address 0 side A and port 0 side B.
    int port = 0;
    int address = 0;
    for (int side = 0; side < order.size(); ++side) {
        if (order[side] == QLatin1Char('p')) {
            // QStringList::value gives an empty string past the end, where an index would be out
            // of range. This matters because the order has not yet been compared with the parser's
            // lists.
            const Result<Update_Target> target = Serial_Target(ports.value(port++), {});
            if (!target)
                return Fail(target.Error_Message());
            devices.push_back({side, target.Value(), {}, {}});
        } else if (order[side] == QLatin1Char('i')) {
            const Result<Update_Target> target = Ethernet_Target(addresses.value(address++), {});
            if (!target)
                return Fail(target.Error_Message());
            devices.push_back({side, target.Value(), {}, {}});
        }
    }
    return devices;
}

Result<> Check_Command_Line(const Parsed_Arguments& a, const QString& order, size_t devices)
{
    const qsizetype operands = a.Operands.size();
    // Side_Order knows only full option names. If the parser took a word as an option's value and
    // Side_Order took it as an operand, the counts differ, for example two 'o' against one
    // operand, and the command is refused instead of comparing the wrong things.
    if (order.count(QLatin1Char('o')) != operands || order.size() != operands + qsizetype(devices))
        return Fail(QStringLiteral("cannot tell which words are A and B; give them without abbreviations"));
    // Together with the check above this makes the order exactly two characters long. Run_Diff
    // relies on it when it indexes the order and its two sides.
    if (a.Operands.size() + devices != 2)
        return Fail(
            QStringLiteral("give two things to compare, A and B: folders, image files, --port or --ip"));
    if (a.Has(QStringLiteral("firmware")) && a.Has(QStringLiteral("no-firmware")))
        return Fail(QStringLiteral("--firmware and --no-firmware exclude each other"));
    if (a.Has(QStringLiteral("firmware")) && devices == 0)
        return Fail(QStringLiteral("--firmware compares a device's firmware: give --port or --ip"));
    return {};
}

// The firmware an update would write into the device, checked as the
// update checks it, before any device is touched.
Result<> Choose_Firmware(Device_Wanted& device, const Parsed_Arguments& a, const QString& master_dir)
{
    // Leaves the file name and the bytes empty. Read_Into then passes a firmware size of 0 and
    // adds no firmware comparison.
    if (a.Has(QStringLiteral("no-firmware")))
        return {};
    device.Firmware_File =
        Firmware_File_For(device.Target.Kind, a.Last(QStringLiteral("firmware")), master_dir);
    const Result<QByteArray> bytes = Firmware_Bytes(device.Firmware_File, device.Target.Kind);
    if (!bytes)
        return Fail(QStringLiteral("%1: %2\ngive the firmware with --firmware FILE, or compare the "
                                   "configuration alone with --no-firmware")
                        .arg(device.Target.Text, bytes.Error_Message()));
    device.Firmware = bytes.Value();
    return {};
}

// Reads the device into its side; on failure returns the exit status.
int Read_Into(const Device_Wanted& device, const Cli_Context& context, Diff_Side& side,
              std::vector<Firmware_Comparison>& checks)
{
    Device_Content held;
    const Device_Outcome read = Read_Device(device.Target, context, int(device.Firmware.size()), held);
    if (!read) {
        Tell_Error(context, QStringLiteral("%1: %2").arg(device.Target.Text, Outcome_Text(read)));
        return Exit_Status(read);
    }
    const Result<Image_Bytes> image = Configuration_Image(device.Target, held);
    if (!image) {
        Tell_Error(context, QStringLiteral("%1: %2").arg(device.Target.Text, image.Error_Message()));
        return Exit_Bad_Command_Line;
    }
    // The side gets the configuration only. The firmware is compared right here as a whole, and
    // just the result is kept for the report.
    side = Device_Side(device.Target.Text, image.Value());
    if (!device.Firmware_File.isEmpty()) {
        // Only the firmware is filled in, since that is the one part Holds_Part is asked about.
        Device_Content wanted;
        wanted.Firmware = device.Firmware;
        checks.push_back({Side_Name(device.Side), device.Target.Text, device.Firmware_File,
                          Holds_Part(held, wanted, Device_Part::Firmware)});
    }
    return Exit_OK;
}

void Tell_Notes(const Cli_Context& context, const Diff_Outcome& outcome)
{
    for (const QString& warning : outcome.Warnings)
        Tell_Error(context, QStringLiteral("warning: ") + warning);
    if (!outcome.Not_Compared.isEmpty())
        Tell_Error(context, QStringLiteral("not compared, as A or B does not hold them: ")
                                + outcome.Not_Compared.join(QStringLiteral(", ")));
}

} // namespace

// Reads the operands and chooses the firmware before any device is read, so a bad file is reported
// without a device being touched. The notes go to the error output, apart from the report, which
// stays readable as JSON.
int Run_Diff(const QStringList& args, const Cli_Context& context)
{
    const QString command = QStringLiteral("diff");
    const Result<Parsed_Arguments> parsed = Parse_Arguments(args, Diff_Options);
    if (!parsed)
        return Usage_Error(context, command, parsed.Error_Message());
    const Parsed_Arguments& a = parsed.Value();
    const QString order = Side_Order(args);
    Result<std::vector<Device_Wanted>> devices = Devices_Of(a, order);
    if (!devices)
        return Usage_Error(context, command, devices.Error_Message());
    if (const Result<> checked = Check_Command_Line(a, order, devices.Value().size()); !checked)
        return Usage_Error(context, command, checked.Error_Message());

    Diff_Side sides[2];
    // Operands have their own counter: with the order "po" side A is left for the device and side
    // B takes operand 0.
    for (int side = 0, operand = 0; side < 2; ++side) {
        if (order[side] != QLatin1Char('o'))
            continue;
        const Result<Diff_Side> read = Side_Of_Operand(a.Operands[operand++]);
        if (!read) {
            Tell_Error(context, read.Error_Message());
            return Exit_Bad_Command_Line;
        }
        sides[side] = read.Value();
    }
    // A loop of its own, not part of the reading below: with two devices, missing firmware for the
    // second stops the command before the first is read.
    for (Device_Wanted& device : devices.Value()) {
        if (const Result<> chosen = Choose_Firmware(device, a, Master_Folder(context.Data_Dir)); !chosen) {
            Tell_Error(context, chosen.Error_Message());
            return Exit_Bad_Command_Line;
        }
    }
    Diff_Report report;
    for (const Device_Wanted& device : devices.Value()) {
        // The first device that fails ends the command with its status and without a report, as a
        // single side cannot be compared.
        if (const int status = Read_Into(device, context, sides[device.Side], report.Firmware);
            status != Exit_OK)
            return status;
    }

    const Result<Diff_Outcome> outcome = Compare_Sides(sides[0], sides[1]);
    if (!outcome) {
        Tell_Error(context, outcome.Error_Message());
        return Exit_Bad_Command_Line;
    }
    report.A_Label = sides[0].Label;
    report.B_Label = sides[1].Label;
    report.Outcome = outcome.Value();
    Tell_Notes(context, report.Outcome);
    context.Out(a.Has(QStringLiteral("json")) ? Diff_Json(report) : Diff_Text(report));
    return report.Equal() ? Exit_OK : Exit_Differ;
}
