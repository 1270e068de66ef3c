#pragma once
// The simulated device's command line.
#include "Result.h"

#include <cstdint>
#include <set>
#include <string>

struct Serial_Sim_Options
{
    std::string link;   // symlink made to the pseudo-terminal
    bool pace = false;  // 115200 baud, 10 bits a byte, both directions
    int program_ms = 0; // programming time of one written block
    std::string log;    // exchange log, one line per request
    // Faults, by the number of the request (1 = first request received).
    std::set<int> drop_reply;     // no reply (a write is stored all the same)
    std::set<int> bad_checksum;   // data reply with a wrong checksum; a write refused
    std::set<int> cut_reply;      // reply without its last character
    std::set<int> stray;          // stray bytes before the reply
    int silent_after = 0;         // after this many requests no reply at all (0: never)
    int hangup_after = 0;         // after this many requests the line is closed (0: never)
    int64_t corrupt_address = -1; // the byte written at this address is stored inverted
    int ack_tail_ms = -1;         // CR LF this long after every acknowledge (-1: none)
    std::set<int> late_reply;     // the reply to these requests goes out late_ms after them
    int late_ms = 11500;          // the device takes no other request meanwhile
};

// The Ethernet boot loader, answered when --udp is given.
struct Eth_Sim_Options
{
    std::string address; // empty: no Ethernet side
    int boot_port = 2008;
    int app_port = 10000;         // the application's port (switch to the boot loader)
    int drop_every = 0;           // drop every n-th request without a reply
    int delay_ms = 0;             // wait before every reply
    int64_t corrupt_address = -1; // the byte written at this address is stored inverted
};

struct Sim_Options
{
    Serial_Sim_Options serial;
    Eth_Sim_Options eth;
    std::string dump_dir = ".";
    std::string load[2]; // initial content of sections 0 and 1
    int fill = 0xFF;     // content of the rest of the memory
    bool help = false;
    bool version = false;
};

// Parses argv into options; a failure says in one line what is wrong.
Result<Sim_Options> Parse_Sim_Options(int argc, char** argv);
const char* Sim_Help_Text();
