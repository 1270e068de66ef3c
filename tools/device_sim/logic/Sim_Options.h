#pragma once
// The simulated device's command line.
#include "Result.h"

#include <cstdint>
#include <set>
#include <string>

struct Serial_Sim_Options
{
    std::string Link;   // symlink made to the pseudo-terminal
    bool Pace = false;  // 115200 baud, 10 bits a byte, both directions
    int Program_Ms = 0; // programming time of one written block
    std::string Log;    // exchange log, one line per request
    // Faults, by the number of the request (1 = first request received).
    std::set<int> Drop_Reply;       // no reply (a write is stored all the same)
    std::set<int> Bad_Checksum;     // data reply with a wrong checksum; a write refused
    std::set<int> Cut_Reply;        // reply without its last character
    std::set<int> Stray;            // stray bytes before the reply
    int Silent_After = -1;          // after this many requests no reply at all (0: from the start, -1: never)
    int Hangup_After = 0;           // after this many requests the line is closed (0: never)
    int64_t Corrupt_Address = -1;   // the byte written at this address is stored inverted
    int Ack_Tail_Ms = -1;           // the suffix goes out this long after every acknowledge (-1: with it)
    std::string Ack_Prefix = "00 "; // what stands in front of "O.K." in an acknowledge
    std::string Ack_Suffix;         // what follows every acknowledge (CR LF when only Ack_Tail_Ms is given)
    int Dup_Ack_Every = 0;          // every n-th acknowledge is sent twice (0: none)
    std::set<int> Dup_Reply;        // the reply to these requests is sent twice
    int Dup_Ms = 5;                 // how long after the reply its copy follows
    std::set<int> Stale_Reply;      // the previous data reply goes out again before the reply to these
    int Drop_Ack_Every = 0;         // every n-th write is stored without a reply (1: every write)
    int Stray_Every = 0;            // stray bytes before the reply to every n-th request
    std::string Stray_Text = "\r\n";
    int Cut_Read_Every = 0;     // every n-th read's reply without its last character
    int Bad_Read_Every = 0;     // every n-th read's reply with a wrong checksum
    std::set<int> Late_Reply;   // the reply to these requests goes out late_ms after them
    int Late_Ms = 11500;        // the device takes no other request meanwhile
    int Split_Ack_Ms = -1;      // a write's reply in two pieces this far apart (-1: whole)
    std::set<int> Refuse_Write; // these write requests (1 = first write) are refused, nothing stored
    int Stall_After = 0;        // after answering this many requests the device stops reading (0: never)
    int Stall_Ms = 2000;        // for this long; what comes meanwhile waits on the line
};

// The Ethernet boot loader, answered when --udp is given.
struct Eth_Sim_Options
{
    std::string Address; // empty: no Ethernet side
    int Boot_Port = 2008;
    int App_Port = 10000;         // the application's port (switch to the boot loader)
    int Drop_Every = 0;           // drop every n-th request without a reply
    int Delay_Ms = 0;             // wait before every reply
    int64_t Corrupt_Address = -1; // the byte written at this address is stored inverted
};

struct Sim_Options
{
    Serial_Sim_Options Serial;
    Eth_Sim_Options Eth;
    std::string Dump_Dir = ".";
    std::string Load[2]; // initial content of sections 0 and 1
    int Fill = 0xFF;     // content of the rest of the memory
    bool Help = false;
    bool Version = false;
};

// Parses argv into options; a failure says in one line what is wrong.
Result<Sim_Options> Parse_Sim_Options(int argc, char** argv);
const char* Sim_Help_Text();
