#pragma once
// The one update run: one device from start to end, on the calling thread,
// over its session whatever the channel and whichever program asks. It
// plans the parts, opens the session, optionally reads what the device
// holds and compares (verify, --if-different), writes the chosen parts
// with their read-back, and closes. Every change of stage or status goes
// to the sink; the outcome carries the cause, from which each program
// takes its exit status and its words. A journal, when given, records the
// run; a journal that fails never fails the run.
#include "Device_Session.h"
#include "Run_Journal.h"
#include "Target_Status.h"
#include <atomic>

struct Update_Run_Input
{
    QString Target; // names the device in every status and message
    Target_Kind Kind = Target_Kind::Serial;
    QString Port_Path;      // serial: the port, for the words of a device that never answered
    Device_Content Content; // what the device should hold, in the pieces its channel uses
    Update_Choice Choice;
    const std::atomic<int>* Stop = nullptr; // the signal that asked for a stop (0: none)
    // The record of the run: null records nothing. Entry holds the
    // program's part (program, version, configuration, station, user,
    // adapter); the run adds what it knows.
    Run_Journal* Journal = nullptr;
    Run_Entry Entry;
    QString Firmware_File; // the file the firmware bytes came from, for the record
};

Target_Outcome Run_Update(Device_Session& session, const Update_Run_Input& input, const Status_Sink& sink);

// "firmware" or "configuration": the stage that moves the part.
QString Stage_Of(Device_Part part);

// The bytes of the part that a channel writes (the pieces of `content`
// that it uses; the others are empty).
QByteArray Part_Bytes(const Device_Content& content, Device_Part part);

// Whether what a read of `part` brought back is what `wanted` holds (for
// the firmware, also the code checksum the Ethernet device keeps beside it).
bool Holds_Part(const Device_Content& held, const Device_Content& wanted, Device_Part part);

// A step that failed after a signal asked for a stop ended because of the
// stop, whatever the session made of the wait it cut short: Interrupted,
// with the signal. Any other outcome is returned as it is.
Device_Outcome Interrupted_By_Stop(Device_Outcome outcome, const std::atomic<int>* stop);
