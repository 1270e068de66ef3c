#pragma once
// What `plexor scan --probe` asks one device: a single read request that
// a boot loader answers and changes nothing by (the first block of the
// serial configuration section, or the Ethernet boot loader's INFO), and,
// from a device that answered like a boot loader, the configuration it
// holds, read as `plexor read` reads it. Nothing is ever written.
#include "Decode_Device_Image.h"
#include "Stop_Relay.h"
#include "Update_Target.h"

struct Probe_Timing
{
    int Serial_Reply_Ms = 500;   // the serial link's data reply wait
    int Ethernet_Reply_Ms = 300; // the Ethernet client's reply wait
};

enum class Probe_Answer
{
    Silent,      // nothing came back within the reply wait
    Boot_Loader, // answered like the boot loader
    Failed       // the port or the address could not be used
};

struct Probe_Result
{
    Probe_Answer Answer = Probe_Answer::Silent;
    QString Reason; // the cause as one word where the probe or the read failed
    QString Detail;
    // From a boot loader: the configuration it holds, when it could be read
    // and decoded; else why not.
    bool Has_Configuration = false;
    Decoded_Configuration Configuration;
    Image_Bytes Image;
    QString Configuration_Problem;
};

// Runs on the calling thread; the sessions are attached to relay, so that
// a stop ends their waits.
Probe_Result Probe_Target(const Update_Target& target, const Probe_Timing& timing, Stop_Relay& relay);

// One line: the device type, each serial port's baud rate, parity and stop
// bits, and the Ethernet address where the device holds one.
QString Configuration_Summary(const Decoded_Configuration& configuration);

// "boot-loader", "silent" or "failed".
QString Answer_Word(Probe_Answer answer);
