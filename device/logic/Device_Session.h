#pragma once
// One device on one channel, over bytes: what the command line, the
// updaters and the tests run an update through, whatever the channel.
// The serial session and the Ethernet session implement it.
#include "Device_Outcome.h"
#include <QByteArray>
#include <functional>

// The two things an update puts into a device.
enum class Device_Part
{
    Firmware,
    Configuration
};

// What a device should hold. Each channel takes the pieces it uses: the
// serial one the firmware and bank.bin, the Ethernet one the firmware (with
// its code checksum), bankK1.bin and bankK2.bin.
struct Device_Content
{
    QByteArray Firmware;
    QByteArray Bank_Table;   // bank.bin
    QByteArray Record_Image; // bankK1.bin
    QByteArray ID_Tables;    // bankK2.bin
    // Ethernet, read only: the code checksum the device holds beside its
    // firmware (Read_Part fills it; a write computes it from Firmware).
    QByteArray Code_Checksum;
};

// 0..100 for the part being moved; called on the session's thread.
using Progress_Sink = std::function<void(int percent)>;

class Device_Session
{
public:
    virtual ~Device_Session() = default;

    // Makes the device ready to talk (opens the port, or aims the client and
    // switches the device to its boot loader where it must).
    virtual Device_Outcome Open() = 0;

    // Writes the part; with read_back, reads it again and compares
    // (Read_Back_Differs when it does not match).
    virtual Device_Outcome Write_Part(Device_Part part, const Device_Content& content, bool read_back,
                                      const Progress_Sink& progress) = 0;

    // Reads what the device holds where the part goes, as many bytes as
    // `shape` has in the pieces this channel uses; `held` receives them.
    virtual Device_Outcome Read_Part(Device_Part part, const Device_Content& shape, Device_Content& held,
                                     const Progress_Sink& progress) = 0;

    // Leaves the device as it should be after the run (the Ethernet device
    // goes back to its application); a no-op where nothing is needed.
    virtual Device_Outcome Close() { return {}; }

    // From any thread: the running wait ends and the run ends Interrupted.
    virtual void Request_Stop() = 0;
};
