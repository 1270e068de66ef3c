#include "Config_Commands.h"

namespace {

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
order and with the same message; a refusal leaves ParGen.xml unchanged.

  -L, --language NAME  messages from LANGUAGE/NAME.lng, as the configurator
                       shows them (default: the built-in English texts)
      --json           (show) one JSON object: numbers as numbers, lists
                       as arrays
  -h, --help           display this help and exit

Exit status:
  0  done
  1  ParGen.xml cannot be written
  2  wrong command line, a folder or file that cannot be used, or a value
     the dialog would refuse (its message is printed); nothing is written
)";

} // namespace

QString Config_Help()
{
    return QString::fromUtf8(Config_Text);
}
