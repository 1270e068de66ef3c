/*
 * Holds the whole usage text of 'plexor config' as one constant and hands it out as a QString.
 * Nothing is put together at run time and the text is the same on each call, so a change to the
 * command's options, limits or exit statuses has to be typed in here by hand to reach the reader.
 */
#include "Config_Commands.h"

namespace {

// A raw string literal: line breaks, quotes and backslashes stand as typed, and the text begins
// right after the opening parenthesis, so the usage has no blank line at its top. A closing
// parenthesis directly followed by a double quote ends the literal, so no sentence in it may
// contain that pair. The format version 1 named under export is typed out, not taken from
// Config_Json_Version; the two have to be changed together.
const char Config_Text[] = R"(Usage: plexor config show [--json] PROJECT_DIR
  or:  plexor config set PROJECT_DIR NAME=VALUE...
  or:  plexor config new NAME
  or:  plexor config export PROJECT_DIR
  or:  plexor config import FILE.json PROJECT_DIR
Show and change the communication parameters of a configuration folder
(its ParGen.xml) without the configurator's window. A PROJECT_DIR that is
not a folder from here is looked up by its name in the data folder's
PROJECTS, where 'config new' and the configurator make them.

  show      print every parameter by its element name with its stored value
            and its meaning; --json prints one JSON object instead
  set       change parameters by element name and save ParGen.xml as the
            settings dialog's OK does; a folder without ParGen.xml starts
            from the values of a new configuration
  new       create the configuration folder NAME under PROJECTS, as the
            new configuration dialog does
  export    print the configuration as JSON ("version" 1, see
            docs/config-schema.json)
  import    save the configuration a JSON file describes into PROJECT_DIR;
            parameters the file leaves out take the values of a new
            configuration

Values for 'set' are those ParGen.xml stores: a choice by its position or
by its entry's text (Port_1_Baud=7 or Port_1_Baud=115200, Port_0_Par=EVEN),
a device list as IDs separated by commas (Port_1_Devices=3,17; empty for
none), Ethernet_EN_GAT=1 or 0, any other value as text. Ethernet_IP,
Ethernet_SM and Ethernet_GAT take a dotted address for their four bytes
(Ethernet_IP=192.168.0.20).

Every value is checked as the settings dialog checks it, in the same
order and with the same message, after the parameter and its value
(Port_Master_TO=abc: ...); a refusal leaves ParGen.xml unchanged. The same
check decides for set, import, export, a targets file's columns and the
dialog: -1 is "no choice" for a position, a device ID is 0 to 250 and in
its list once, a text is printable ASCII and not blanks only. import also
takes every form set takes ("Port_0_Baud": 115200) and refuses a key given
twice or a number with a fraction. set, import and the image build take
turns on one configuration: a change waits up to 10 s for another, then
fails naming it (program, pid, host).

A JSON document may hold at most 1 MiB, ParGen.xml 16 MiB, a targets file
32 MiB; larger ones are refused before they are read. Ctrl+C, SIGTERM and
SIGHUP end a command at once, also while it waits on its input (a fifo),
with 130, 143 or 129.

  -L, --language NAME  messages from LANGUAGE/NAME.lng, as the configurator
                       shows them (default: the built-in English texts)
      --json           (show) one JSON object, each key of one type: a
                       position as a number, a text as a string, a list as
                       an array of strings (docs/config-schema.json)
  -h, --help           display this help and exit

Exit status:
  0  done
  1  ParGen.xml cannot be written, or another program kept the
     configuration past the wait
  2  wrong command line, a folder or file that cannot be used, or a value
     the dialog would refuse (its message is printed); nothing is written
)";

} // namespace

QString Config_Help()
{
    // The bytes are read as UTF-8, so a character outside ASCII may be added if the source is
    // saved that way. No arg() follows, so a percent sign in the text stands for itself.
    return QString::fromUtf8(Config_Text);
}
