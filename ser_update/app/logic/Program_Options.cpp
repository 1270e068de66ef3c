/*
 * Decides whether the arguments ask for help, the version or a run, or must be refused.
 * Parse_Program_Options and Updater_Operands each build an Updater_Line from the same list, so the
 * request and the operands follow the same parsing rules. Updater_Operands hands out its words
 * without looking at Fault, so a refusal shows through Parse_Program_Options alone, which has to
 * be asked first.
 */
#include "Program_Options.h"
#include "Read_Command_Line.h"

#include <QCommandLineParser>

namespace {

// One port, four flags and two files: 1 + 4 + 2 = 7.
constexpr int Max_Arguments = 7;

// The program's one reading of its command line: the options stand first;
// from the port on every word is positional, so that a file name that
// begins with "-" stays a file name.
struct Updater_Line
{
    QCommandLineParser Parser;
    const QCommandLineOption Help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    const QCommandLineOption Version{QStringList{QStringLiteral("V"), QStringLiteral("version")}};
    // Kept here instead of being acted on, so that a request for help or the version can be
    // answered first.
    std::optional<Command_Line_Fault> Fault;

    explicit Updater_Line(const QStringList& args)
    {
        // The mode and the options have to be set before the line is read, because they decide
        // which words count as options.
        Parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
        Parser.addOptions({Help, Version});
        Fault = Read_Command_Line(Parser, args, Max_Arguments);
    }
};

} // namespace

QStringList Updater_Operands(const QStringList& args)
{
    // The temporary lives until the end of this statement and the list is returned by value, so
    // nothing refers to the parser afterwards.
    return Updater_Line(args).Parser.positionalArguments();
}

Result<Program_Request> Parse_Program_Options(const QStringList& args)
{
    const Updater_Line line(args);
    const std::optional<Command_Line_Fault>& fault = line.Fault;
    // The tests below compare addresses, so the pointers must be to the members of this very line;
    // a copy of an option would match neither.
    const QCommandLineOption* asked = First_Given(line.Parser, {&line.Help, &line.Version});
    if (asked == &line.Help)
        return Program_Request::Help;
    if (asked == &line.Version)
        return Program_Request::Version;
    // A port never begins with "-": such a first word ("-", "--" included)
    // is an option this program does not know.
    if (args.value(0).startsWith(QLatin1Char('-')))
        return Fail(QStringLiteral("unknown option '%1'").arg(args.value(0)));
    // An unquoted path with one blank arrives as two words and turns a full line of 7 into 8,
    // which is why the message speaks of quotes.
    if (fault)
        return Fail(QStringLiteral("%1 arguments, at most %2 are taken (quote a path that holds blanks)")
                        .arg(args.size())
                        .arg(Max_Arguments));
    // Run does not yet mean that a write was asked: Layout_For decides that later from the flags.
    return Program_Request::Run;
}

QString Version_Text()
{
    // PLEXOR_VERSION has to be a string literal, since it is joined with its neighbours at compile
    // time.
    return QStringLiteral("Ser_48270_Update " PLEXOR_VERSION "\n");
}

QString Usage_Text()
{
    // The flags and their positions are matched in Parse_Command_Line and the exit status is
    // chosen in Run_Exit_Code, so a change there needs one here.
    return QStringLiteral("Usage: Ser_48270_Update PORT FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_FILE\n"
                          "       Ser_48270_Update --help | --version\n"
                          "\n"
                          "Writes the firmware and the configuration image into a ZE48270 through its\n"
                          "serial boot loader, and shows each stage in a window that stays open until\n"
                          "it is closed. Without arguments it shows an empty service window.\n"
                          "\n"
                          "  PORT            the serial device, e.g. /dev/ttyUSB0 (a name without \"/\"\n"
                          "                  is taken from /dev)\n"
                          "  FW              write FIRMWARE_FILE into program-memory section 0\n"
                          "  FR              read the firmware back and compare (only with FW)\n"
                          "  PW              write PROJECT_FILE (bank.bin) into section 1\n"
                          "  PR              read the project back and compare (only with PW)\n"
                          "  NO              skip the operation at that position\n"
                          "  -h, --help      print this text and end\n"
                          "  -V, --version   print the version and end\n"
                          "\n"
                          "Every change of the status lines is printed on standard output. The exit\n"
                          "status, once the window is closed or the program is ended by SIGTERM:\n"
                          "  0  every asked stage ended OK\n"
                          "  2  bad command line (no write asked, unknown option, too many arguments)\n"
                          "  3  the port could not be opened (missing, not a serial port, in use)\n"
                          "  4  the port exists but this user may not open it\n"
                          "  5  a stage ended in error (device silent, file not found, write failed)\n"
                          "  6  a read-back differed from the file written\n"
                          "  128+N  ended by signal N before the update had finished\n");
}
