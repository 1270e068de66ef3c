/*
 * Hands out the help of the program and of its commands as one QString per request. The longer
 * texts are raw string literals in which three tokens in braces stand for facts about the device;
 * With_Device_Facts fills them in from Memory_Map each time a text is asked for. Command_Help
 * picks the text by the command's name, and for config, scan and history it passes on what their
 * own functions return. Nothing is printed here and no state is kept.
 */
#include "Help_Texts.h"
#include "Config_Commands.h"
#include "History_Command.h"
#include "Memory_Map.h"
#include "Scan_Command.h"

namespace {

// The text starts right behind the opening bracket, since a line break there would be printed as
// an empty first line. Quotes and backslashes need no escape, but a closing bracket followed by a
// quote would end the literal. Several command texts send the reader here for the exit statuses,
// so a status changed here changes their meaning too. The signal statuses are 128 plus the number:
// SIGHUP 1 gives 129, SIGINT 2 gives 130, SIGTERM 15 gives 143. A new command needs a line here
// and a branch in Command_Help.
const char Main_Text[] = R"(Usage: plexor COMMAND [OPTION]... [ARGUMENT]...
Set up ZE48270 gateways without a window: build the image of a
configuration, write firmware and configuration into one device or many at
once, compare a device with its files, and recover a configuration from a
device or from its image files.

Commands:
  image PROJECT_DIR          build bank.bin, bankK1.bin and bankK2.bin into
                             PROJECT_DIR/bin
  update TARGET... PROJECT_DIR
                             write firmware and configuration into devices
  verify TARGET... PROJECT_DIR
                             read devices back and compare them with the
                             files; write nothing
  read TARGET OUT_DIR        read a device's configuration into a new
                             configuration folder
  decode FILE...             print the parameters held by image files, or
                             write them as a configuration folder
  diff A B                   compare two configurations (folders, image
                             files or devices) parameter by parameter
  config show|set|new|export|import
                             show, change, create, export and import a
                             configuration's parameters
  scan [--probe]             list the serial ports (and Ethernet addresses)
                             with their adapters; with --probe, which hold
                             a boot loader and what configuration
  history                    list the device runs every program recorded

Options:
  -h, --help     display this help and exit
  -V, --version  output version information and exit

'plexor COMMAND --help' tells more about each command.

Data folder: MASTER (the firmware files, from the device maker) and
PROJECTS (the configurations) lie where the configurator keeps them:
beside the program when that folder can be written and holds no file
Per_User_Data, else in $XDG_DATA_HOME/plexor (~/.local/share/plexor).
Every command that takes a configuration (image, update, verify, read,
diff, config) finds it the same way: a relative PROJECT_DIR that is no
folder from here is looked up in PROJECTS, so a name such as line1 is
PROJECTS/line1; read and config import make a new one there.

Exit status:
  0  every device ended OK
  2  wrong command line or bad input (a project, firmware file or targets
     file that cannot be used, a device listed twice); no device is touched
  3  a port cannot be opened (missing, not a serial device, held by another
     program) or a device cannot be reached
  4  this user may not open a port
  5  a stage ended in error (device silent, write failed, port gone)
  6  a device differs from the files (read-back or verify)
  129, 130, 143  stopped by SIGHUP, SIGINT or SIGTERM (128 + the
                 signal); a device cut off in a write is named as
                 possibly half written
With several devices the status is that of the first failed device in the
order they were given, or 128 + the signal when a signal stopped the run.
These are the statuses of update, verify and read; every other command
lists its own in its --help.
)";

// Lists its own exit statuses because they differ from the main ones: there a project that cannot
// be used is 2, here a ParGen.xml that cannot be read is 1, and 2 is kept for the command line or
// a PROJECT_DIR that is no folder. Status 1 has no entry in the main list at all.
const char Image_Text[] = R"(Usage: plexor image [OPTION] PROJECT_DIR
Build the device image files of the configuration in PROJECT_DIR from its
ParGen.xml and write them into PROJECT_DIR/bin: bank.bin, bankK1.bin and
bankK2.bin. Prints each file's name and size.

  -h, --help     display this help and exit

Exit status:
  0  the three files were written
  1  ParGen.xml cannot be read or is not well-formed XML, or a file
     cannot be written
  2  wrong command line, or PROJECT_DIR is not a folder
)";

// Holds all three tokens. The braces of the JSON samples need no escape, because only the exact
// tokens are replaced. The filled-in names can be longer or shorter than their tokens, so judge
// line widths by the printed text and not by this source. For an Ethernet device --if-different is
// what Look_First does: with the same firmware and a changed record only the configuration is
// written. There "changed" turns true with the first progress the job reports. Scripts read the
// JSON member names given here, so they must stay in step with what is printed.
const char Update_Text[] = R"(Usage: plexor update [OPTION]... TARGET... PROJECT_DIR
  or:  plexor update [OPTION]... --targets FILE
Build the image of each configuration and write firmware and
configuration into each device, as the configurator's update does. All
devices are updated at the same time, each by a worker of its own.

Targets:
  -p, --port PORT        a device without Ethernet port on serial port PORT
                         ("ttyUSB0" is /dev/ttyUSB0; any path, such as
                         /dev/serial/by-id/..., is taken as it is)
  -i, --ip ADDRESS[:PORT]
                         a device with Ethernet port at IPv4 ADDRESS (boot
                         loader on UDP port {BOOT_PORT} unless PORT is given)
  -t, --targets FILE     devices from a CSV file, one a line:
                         TARGET,PROJECT_DIR  (a port or an address; '#'
                         starts a comment; a relative PROJECT_DIR is taken
                         from the file's folder)
                         A first line "target,project,NAME,..." names
                         parameters (as 'plexor config set' takes them,
                         Ethernet_IP=a.b.c.d too) that each device line
                         then gives its own value over PROJECT_DIR's; an
                         empty cell keeps the project's value. The project
                         folder is not changed. At most 32 MiB; a problem
                         that many rows share is said once.
--port and --ip may be repeated; they all take PROJECT_DIR.

Options:
  -f, --firmware FILE    the firmware to write (default: MASTER/{SERIAL_FIRMWARE}
                         for serial devices, MASTER/{ETHERNET_FIRMWARE} for
                         Ethernet ones, in the data folder: see
                         'plexor --help')
  -o, --operation WHAT   both (default), firmware or configuration
      --no-read-back     do not read back and compare what was written
      --if-different     read the device first and write only the parts
                         whose bytes differ; an unchanged device reports
                         "changed": false
      --json             JSON lines even on a terminal
  -h, --help             display this help and exit

Output: on a terminal one live line per device (stage, status, percent
of the stage, time left of the device's whole run) and a summary.
Otherwise one JSON object per line for every change,
{"target":...,"stage":...,"status":...,"percent":...} with
"changed" once known and "reason" (the cause in one word) when a stage
fails, and a last line {"summary":true,"exit":...,
"devices":[...]} that names each device, its own values ("values"),
whether it changed and why it failed. Problems are also written to
standard error, one line per device.

Before any device is touched every input is checked: a project without
ParGen.xml, a project for the other channel, a firmware file that is
missing, empty or larger than its section, a device listed twice (an
address however written: 010.0.0.1 is 10.0.0.1), a name no port or
address can have (not UTF-8, control characters, longer than 4096 bytes,
an address with a bad port), a malformed targets line and a device's own
value that the settings dialog would refuse (told with its line and the
dialog's message) stop the run with exit status 2, one line per problem
naming the target and the targets file's row, and a JSON summary line. A
device whose write was cut off (a port that disappears, a stop by SIGTERM,
SIGINT or SIGHUP) is named in the summary as possibly half written; "changed" is
true only for a device that took at least one byte.

Exit status: see 'plexor --help'.
)";

// Repeats the options instead of only pointing to update, because two of them are left out:
// --no-read-back and --if-different concern writing, and verify does not write. An option that
// both commands take has to be entered in both texts. Status 6 is named here since a difference is
// a normal result of this command, while for update it means that the read-back failed to match.
const char Verify_Text[] = R"(Usage: plexor verify [OPTION]... TARGET... PROJECT_DIR
  or:  plexor verify [OPTION]... --targets FILE
Read each device back and compare it with the image of its configuration
and with the firmware file. Nothing is written into any device. Targets,
options and output as for 'plexor update':

  -p, --port PORT        a device without Ethernet port on serial port PORT
  -i, --ip ADDRESS[:PORT]
                         a device with Ethernet port at IPv4 ADDRESS
  -t, --targets FILE     devices from a CSV file, one a line
  -f, --firmware FILE    the firmware to compare with
  -o, --operation WHAT   both (default), firmware or configuration
      --json             JSON lines even on a terminal
  -h, --help             display this help and exit

Exit status: 0 when every device holds its files, 6 when one differs,
otherwise as 'plexor --help' tells.
)";

// States 0 and 1 itself and leaves the rest to the main help. The 1 has to stand here, as the main
// list does not have it: the device answered, but what it holds cannot be decoded, or the folder
// cannot be written. The rule for a name without "/" belongs to a folder that is to be made, so it
// differs from the lookup of an existing configuration.
const char Read_Text[] = R"(Usage: plexor read [OPTION]... TARGET OUT_DIR
Read the configuration a device holds and write it as a new configuration
folder OUT_DIR (ParGen.xml and bin/) that the configurator opens. A name
without "/" is a configuration in PROJECTS (plexor read -p ttyUSB0 line1
writes PROJECTS/line1), unless a folder of that name is here.

  -p, --port PORT        a device without Ethernet port (reads bank.bin
                         from its configuration section)
  -i, --ip ADDRESS[:PORT]
                         a device with Ethernet port (reads its record and
                         its ID tables)
  -q, --quiet            no progress line (there is none when standard
                         output is not a terminal)
  -h, --help             display this help and exit

Parameters the device does not hold take the values of a new
configuration and are listed on standard error. OUT_DIR must not hold a
ParGen.xml already.

Exit status: 0 written; 1 the device holds no configuration that can be
decoded, or OUT_DIR cannot be written; others as 'plexor --help' tells.
)";

const char Decode_Text[] = R"(Usage: plexor decode [OPTION]... FILE...
Print the parameters that device image files hold, one "Name = value" a
line in the order of ParGen.xml. FILE is bank.bin (or the bytes of a
configuration section read from a device: the table at its start is
taken), bankK1.bin, bankK2.bin, or a folder holding them (a project
folder or its bin/). Files are told apart by name: bankK1.bin is the
record, bankK2.bin the ID tables, any other name a parameter table.

  -O, --out DIR   write a new configuration folder DIR (ParGen.xml and
                  bin/) instead of printing
  -h, --help      display this help and exit

Building the decoded configuration gives the same bytes again. Parameters
the files do not hold take the values of a new configuration and are
listed on standard error, as is anything that would not come back the
same. A baud rate, parity, stop-bit or serial line position stored
outside its list is kept as that number, with a warning naming it.

Exit status: 0 decoded; 1 a file cannot be read, is not an image, or DIR
cannot be written; 2 wrong command line.
)";

// Describes what other code does and has to follow it: the order in which an operand is tried is
// that of Side_Of_Operand, and the firmware line and the JSON members are those of
// Diff_Report.cpp. Exit status 0 asks for the same as Diff_Report::Equal: no differing parameter
// and each compared firmware equal, so differing firmware alone gives 1. Diff_Report.h declares a
// function that is also called Diff_Text; including it here would make the name ambiguous in
// Command_Help.
const char Diff_Text[] = R"(Usage: plexor diff [OPTION]... A B
Compare two configurations parameter by parameter and print one line per
parameter that differs, in the order of ParGen.xml:
  NAME: VALUE_IN_A (MEANING) -> VALUE_IN_B (MEANING)
Meanings are the baud rate in bit/s, the parity, stop-bit, serial line and
device type texts, the time-out in ms, the addresses, and the ID lists
with what B adds or removes. When A and B are equal no parameter line is
printed; a device's firmware line ("firmware of B (ttyUSB0): same as
FILE") still is, and the parameters that were not compared are listed on
standard error.

A and B are each one of:
  PROJECT_DIR            a configuration folder: its ParGen.xml (a folder
                         without one stands for a new configuration); a
                         name that is no file or folder here is looked up
                         in PROJECTS
  FILE[,FILE]...         image files: bank.bin, or bankK1.bin,bankK2.bin
                         joined by a comma; a folder that holds image files
                         but no ParGen.xml (such as PROJECT_DIR/bin) gives
                         all it holds
  -p, --port PORT        the device without Ethernet port on serial port
                         PORT, read as 'plexor read' reads it
  -i, --ip ADDRESS[:PORT]
                         the device with Ethernet port at ADDRESS
A and B are taken in the order they are given: 'plexor diff line7 --port
ttyUSB0' compares the configuration folder line7 (A) with the device (B).

Where image files or a device take part, both sides are compared as their
images give them back: a folder counts as the image its update writes,
so a folder and a device just updated from it are equal. Parameters that
A or B does not hold (a serial device holds no device type and no
Ethernet settings) are not compared and are listed on standard error.

Options:
  -f, --firmware FILE    compare each device's firmware part with FILE
                         (default: MASTER/{SERIAL_FIRMWARE} for serial devices,
                         MASTER/{ETHERNET_FIRMWARE} for Ethernet ones, in the
                         data folder, as 'plexor update' writes them)
      --no-firmware      compare the configuration only
  -q, --quiet            no progress line while a device is read (there is
                         none when standard output is not a terminal)
      --json             print one JSON object: {"equal":..,"a":..,"b":..,
                         "differences":[{"name","a","b","a_meaning",
                         "b_meaning"}],"not_compared":[..]}, with
                         "firmware_equal" and "firmware":[{"side","target",
                         "file","equal"}] when a device's firmware is compared
  -h, --help             display this help and exit

Exit status:
  0  A and B are equal (and each device holds the firmware file)
  1  they differ
  2  wrong command line, or a folder, file, firmware file or device
     content that cannot be read as what it should be; nothing is read
     from any device while the command line or a file is wrong
  3, 4, 5  a port cannot be opened, may not be opened, or the device
     failed, as 'plexor --help' tells
)";

// The device's facts, filled into the texts where they name them.
QString With_Device_Facts(const char* text)
{
    // Each replace changes the string in place and returns it, so the calls can be chained, and it
    // replaces every occurrence. A text without tokens comes back as it was. The match is exact,
    // including case: a misspelt token such as {BOOTPORT} would reach the user as it is written. A
    // new fact needs its own replace here before a text can use it.
    return QString::fromUtf8(text)
        .replace(QLatin1String("{BOOT_PORT}"), QString::number(Memory_Map::Boot_Port))
        .replace(QLatin1String("{SERIAL_FIRMWARE}"), Memory_Map::Serial_Firmware_Name)
        .replace(QLatin1String("{ETHERNET_FIRMWARE}"), Memory_Map::Ethernet_Firmware_Name);
}

} // namespace

// Main_Text has no token, so it comes back unchanged; one added to it later is filled in without a
// change here.
QString Main_Help()
{
    return With_Device_Facts(Main_Text);
}

// The name must match exactly, in lower case: "diff" finds its text, "Diff" does not. The names
// are those that Main_Text lists, without options or arguments.
QString Command_Help(const QString& command)
{
    if (command == QLatin1String("image"))
        return With_Device_Facts(Image_Text);
    if (command == QLatin1String("update"))
        return With_Device_Facts(Update_Text);
    if (command == QLatin1String("verify"))
        return With_Device_Facts(Verify_Text);
    if (command == QLatin1String("read"))
        return With_Device_Facts(Read_Text);
    if (command == QLatin1String("decode"))
        return With_Device_Facts(Decode_Text);
    if (command == QLatin1String("diff"))
        return With_Device_Facts(Diff_Text);
    // This text and those of scan and history do not go through With_Device_Facts here. A token
    // such as {BOOT_PORT} in them has to be filled in by their own functions.
    if (command == QLatin1String("config"))
        return Config_Help();
    if (command == QLatin1String("scan"))
        return Scan_Help();
    if (command == QLatin1String("history"))
        return History_Help();
    // An unknown or empty name gives an empty string and no message, so the caller can tell it
    // from a command that has help and has to report it itself.
    return {};
}
