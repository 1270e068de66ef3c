/*
 * Turns the command line into a Sim_Options. One table maps each option name to a function that
 * checks its text and stores it, and the same table registers the names with the Qt parser, so the
 * two cannot drift apart. The options are then applied in the order they were given, which decides
 * whether a help request or an error wins. The stored values are reached by reference from the
 * table's functions, so they have to outlive it. What holds between options is checked last.
 */
#include "Sim_Options.h"
#include "Read_Command_Line.h"

#include <QCommandLineParser>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

namespace {

// Takes the whole text as one non-negative number. Refusing negatives keeps -1 free as the "not
// set" default of several options. value is written even when the result is false, so use it only
// after a true.
bool To_Int(const std::string& text, int base, int64_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, base);
    // Anything strtoll leaves over makes the text invalid, as in "12ms". A number too large for it
    // comes back as the largest int64_t, which the INT32_MAX checks of the callers then refuse.
    return *end == '\0' && value >= 0;
}

// "3", "3,7" or repeated options all add to the set.
bool Add_Numbers(const std::string& text, std::set<int>& into)
{
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int64_t n = 0;
        // Requests count from 1, so 0 is refused. An empty item, as in "2,,5", fails in To_Int().
        if (!To_Int(item, 10, n) || n < 1 || n > INT32_MAX)
            return false;
        into.insert(static_cast<int>(n));
    }
    return true;
}

// A text option with C escapes: \r, \n, \t, \\ and \xHH, so that line ends
// and control characters can be given on a command line.
bool Unescape(const std::string& text, std::string& into)
{
    into.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            into += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is an error.
        if (++i == text.size())
            return false;
        const char c = text[i];
        if (c == 'r' || c == 'n' || c == 't' || c == '\\') {
            into += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : '\\';
            continue;
        }
        int64_t value = 0;
        // Exactly two digits must follow the x. In "\x4" the x is at 1 and the size is 3, so 1 + 2
        // >= 3 refuses it before substr() can return a short piece.
        if (c != 'x' || i + 2 >= text.size() || !To_Int(text.substr(i + 1, 2), 16, value))
            return false;
        into += static_cast<char>(value);
        // Skips the two digits; the loop's own step then passes the last one. For "\x0D>" i goes
        // from 1 to 3, a carriage return is added, and the next round reads ">" at 4.
        i += 2;
    }
    return true;
}

} // namespace

const char* Sim_Help_Text()
{
    // A raw string, so the \r and \xHH in the text are printed as typed. It is separate from the
    // option table in Parse_Sim_Options(): a new option has to be entered in both.
    return R"(Usage: device-sim --link PATH [options]

Simulated ZE48270 serial bootloader on a pseudo-terminal. Prints PATH on its
first line of output once the port is ready.

  --link PATH           make PATH a symbolic link to the pseudo-terminal
  --dump-dir DIR        folder of the memory dumps section0.bin, section1.bin (default .)
  --load0 FILE          initial content of section 0 (0x04000-0x23FFF)
  --load1 FILE          initial content of section 1 (0x24000-0x27FFF)
  --fill HEX            value of every other byte of memory (default FF)
  --pace                send and receive at 115200 baud (10 bits a byte)
  --program-ms MS       programming time of one written block
  --log FILE            exchange log: "<n> <R|W|?> <address> <outcome>" per request
Faults, N counts requests from 1; a list "2,5" or a repeated option adds more:
  --drop-ack N          send no reply to request N (a write is stored all the same)
  --bad-checksum N      data reply with a wrong checksum; a write is refused
  --cut-reply N         reply to request N without its last character
  --stray N             stray bytes (CR LF) before the reply to request N
  --silent-after N      no reply at all after N requests (0: from the start)
  --hangup-after N      close the line after answering N requests (adapter gone)
  --corrupt-byte ADDR   the byte written at ADDR (hex) is stored inverted
  --ack-prefix TEXT     what stands in front of "O.K." in an acknowledge (default
                        "00 "); TEXT takes \r, \n, \t, \\ and \xHH
  --ack-suffix TEXT     what follows every acknowledge: in the same write, or
                        --ack-tail-ms later
  --ack-tail-ms MS      send the suffix (CR LF without --ack-suffix) MS ms after
                        every acknowledge (0: at once, as a separate write), as a
                        USB adapter's latency timer splits them
  --dup-ack-every N     send every N-th acknowledge twice, the copy --dup-ms later
  --dup-reply N         send the reply to request N twice, the copy --dup-ms later
  --dup-ms MS           how long after a reply its copy follows (default 5)
  --stale-reply N       send the previous data reply again before the reply to
                        request N (a stale reply left in an adapter)
  --drop-ack-every N    store every N-th write request without a reply (1: every
                        write is stored and no acknowledge ever comes)
  --stray-every N       stray bytes before the reply to every N-th request
  --stray-text TEXT     the stray bytes of --stray and --stray-every (default CR LF)
  --cut-read-every N    every N-th read request's reply without its last character
  --bad-read-every N    every N-th read request's reply with a wrong checksum
  --late-reply N        answer request N only --late-ms after it; the device takes
                        no other request meanwhile (they wait on the line)
  --late-ms MS          how late a --late-reply answer is (default 11500)
  --split-ack-ms MS     send the reply to every write in two pieces MS ms apart
                        ("00 " then "O.K."); the device takes no other request
                        until the second piece is out
  --refuse-write N      refuse the N-th write request (N counts write requests
                        only, from 1) with "ERRBAD."; nothing is stored
  --stall-after N       after answering request N, stop reading the line for
                        --stall-ms; requests sent meanwhile wait on the line and
                        are answered one after another when the device reads again
  --stall-ms MS         how long a --stall-after stall lasts (default 2000)
Ethernet boot loader (the LanFlash UDP protocol), when --udp is given:
  --udp ADDR[:PORT]     answer on this IPv4 address and UDP port (port 2008; 0
                        picks a free one); prints "udp ADDR:PORT" after PATH
  --udp-app-port N      the application's port, which takes the switch to the
                        boot loader (default 10000; 0: none)
  --udp-drop-every N    drop every N-th request without a reply
  --udp-delay-ms MS     wait this long before every reply
  --udp-corrupt-byte ADDR  the byte written at ADDR (hex) is stored inverted
  --help                this text
  -V, --version         the version of the package

Signals: SIGUSR1 writes both dumps (and ethernet.bin, the whole Ethernet
memory 0x00000-0x8FFFF, with --udp) and prints "dumped K" (K counts dumps);
SIGTERM, SIGINT and SIGHUP write the dumps, remove the link and end the program.
)";
}

namespace {

// "ADDRESS:PORT" or "ADDRESS" (port 2008).
bool Parse_Udp_Address(const std::string& v, Eth_Sim_Options& eth)
{
    const auto colon = v.rfind(':');
    eth.Address = v.substr(0, colon);
    if (colon != std::string::npos) {
        int64_t port = 0;
        if (!To_Int(v.substr(colon + 1), 10, port) || port < 0 || port > 65535)
            return false;
        eth.Boot_Port = static_cast<int>(port);
    }
    return !eth.Address.empty();
}

} // namespace

Result<Sim_Options> Parse_Sim_Options(int argc, char** argv)
{
    Sim_Options o;
    Serial_Sim_Options& s = o.Serial;
    // These helpers each return a function that holds a reference to the field it fills. Zero
    // passes here, since for options such as --silent-after it has a meaning of its own.
    auto number = [](int& into) {
        return [&into](const std::string& v) {
            int64_t n = 0;
            if (!To_Int(v, 10, n) || n > INT32_MAX)
                return false;
            into = static_cast<int>(n);
            return true;
        };
    };
    // Repeated options go into the same set, so "--stray 2 --stray 5" equals "--stray 2,5" and a
    // number given twice counts once.
    auto set = [](std::set<int>& into) {
        return [&into](const std::string& v) { return Add_Numbers(v, into); };
    };
    // An empty text is refused, because an empty string in these fields means that the option was
    // not given.
    auto text = [](std::string& into) {
        return [&into](const std::string& v) {
            into = v;
            return !v.empty();
        };
    };
    // Unlike text(), this accepts an empty value, so that --ack-prefix "" can take the prefix
    // away.
    auto escaped = [](std::string& into) {
        return [&into](const std::string& v) { return Unescape(v, into); };
    };
    const std::map<std::string, std::function<bool(const std::string&)>> with_value = {
        {"link", text(s.Link)},
        {"dump-dir", text(o.Dump_Dir)},
        {"load0", text(o.Load[0])},
        {"load1", text(o.Load[1])},
        {"fill",
         [&o](const std::string& v) {
             int64_t n = 0;
             // The limit keeps the value within one byte: "FF" passes, "100" is 256 and fails.
             if (!To_Int(v, 16, n) || n > 0xFF)
                 return false;
             o.Fill = static_cast<int>(n);
             return true;
         }},
        {"program-ms", number(s.Program_Ms)},
        {"log", text(s.Log)},
        {"drop-ack", set(s.Drop_Reply)},
        {"bad-checksum", set(s.Bad_Checksum)},
        {"cut-reply", set(s.Cut_Reply)},
        {"stray", set(s.Stray)},
        {"silent-after", number(s.Silent_After)},
        {"hangup-after", number(s.Hangup_After)},
        {"corrupt-byte", [&s](const std::string& v) { return To_Int(v, 16, s.Corrupt_Address); }},
        {"ack-tail-ms", number(s.Ack_Tail_Ms)},
        {"ack-prefix", escaped(s.Ack_Prefix)},
        {"ack-suffix", escaped(s.Ack_Suffix)},
        {"dup-ack-every", number(s.Dup_Ack_Every)},
        {"dup-reply", set(s.Dup_Reply)},
        {"dup-ms", number(s.Dup_Ms)},
        {"stale-reply", set(s.Stale_Reply)},
        {"drop-ack-every", number(s.Drop_Ack_Every)},
        {"stray-every", number(s.Stray_Every)},
        {"stray-text", escaped(s.Stray_Text)},
        {"cut-read-every", number(s.Cut_Read_Every)},
        {"bad-read-every", number(s.Bad_Read_Every)},
        {"late-reply", set(s.Late_Reply)},
        {"late-ms", number(s.Late_Ms)},
        {"split-ack-ms", number(s.Split_Ack_Ms)},
        {"refuse-write", set(s.Refuse_Write)},
        {"stall-after", number(s.Stall_After)},
        {"stall-ms", number(s.Stall_Ms)},
        {"udp", [&o](const std::string& v) { return Parse_Udp_Address(v, o.Eth); }},
        {"udp-app-port", number(o.Eth.App_Port)},
        {"udp-drop-every", number(o.Eth.Drop_Every)},
        {"udp-delay-ms", number(o.Eth.Delay_Ms)},
        {"udp-corrupt-byte", [&o](const std::string& v) { return To_Int(v, 16, o.Eth.Corrupt_Address); }},
    };
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
    parser.addOptions({help, version, QCommandLineOption(QStringLiteral("pace"))});
    // Every table entry takes a value. help, version and pace take none, so they are registered
    // above and handled by name in the loop below.
    for (const auto& [name, read] : with_value)
        parser.addOption(
            QCommandLineOption(QString::fromStdString(name), QString(), QStringLiteral("value")));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const std::optional<Command_Line_Fault> fault = Read_Command_Line(parser, args, 0);
    // The options before a fault take effect in the order given: a --help
    // among them is answered, a bad value among them is named first.
    std::map<QString, int> values_taken;
    // optionNames() lists an option once for each time it was given, under the name that was
    // typed, which is why the short and long names of help and version are both looked up.
    for (const QString& name : parser.optionNames()) {
        if (help.names().contains(name)) {
            // Returns before the check for --link, so Link may be empty when Help or Version is
            // set.
            o.Help = true;
            return o;
        }
        if (version.names().contains(name)) {
            o.Version = true;
            return o;
        }
        if (name == QLatin1String("pace")) {
            s.Pace = true;
            continue;
        }
        // values() returns all values of a name together, so the counter picks the one that
        // belongs to this occurrence. With "--fill 00 --fill 10" the first round takes "00" and
        // the second "10", and the later one stays.
        const QString value = parser.values(name).value(values_taken[name]++);
        if (!with_value.at(name.toStdString())(value.toLocal8Bit().toStdString()))
            return Fail("bad or missing value for --" + name);
    }
    // Reported only now, after the loop has dealt with the options in front of the fault.
    if (fault)
        return Fail((fault->What == Command_Line_Fault::Kind::Missing_Value ? "bad or missing value for "
                                                                            : "unknown option ")
                    + args.value(fault->Index));
    if (s.Link.empty())
        return Fail(QStringLiteral("--link PATH is required"));
    // A line end after every acknowledge is what --ack-tail-ms alone sends.
    if (s.Ack_Tail_Ms >= 0 && s.Ack_Suffix.empty() && parser.values(QStringLiteral("ack-suffix")).isEmpty())
        s.Ack_Suffix = "\r\n";
    return o;
}
