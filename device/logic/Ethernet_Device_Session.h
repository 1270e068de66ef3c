#pragma once
// One device behind its Ethernet boot loader, over bytes. The primitives
// are the boot loader's steps (enter it, ask its memory size, erase, write
// and read ranges, the code checksum, internal data, start the
// application), each ending in a Device_Outcome with a typed cause; the
// Device_Session parts put the firmware and the configuration where the
// device keeps them. LanFlash runs its job steps through the primitives,
// the command line runs an update through the parts.
#include "Device_Session.h"
#include "Lan_Client.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

// Bytes of a range done so far, of all it will move (written, then read
// back).
using Range_Progress = std::function<void(qint64 done, qint64 total)>;

class Ethernet_Device_Session : public Device_Session
{
public:
    Ethernet_Device_Session(QString address, uint16_t boot_port, Lan_Client_Timing timing = {});

    // Aims the client at the boot port (Port_Missing for an unusable
    // address). Nothing is sent.
    Device_Outcome Open() override;
    // Firmware: the file at the firmware address of the program bank, then
    // its code checksum. Configuration: bankK1.bin at the record's address
    // and bankK2.bin at the first ID table, in the data bank. Each range is
    // first checked against the device's memory size.
    Device_Outcome Write_Part(Device_Part part, const Device_Content& content, bool read_back,
                              const Progress_Sink& progress) override;
    // The same ranges read back (the firmware's code checksum into
    // held.Code_Checksum).
    Device_Outcome Read_Part(Device_Part part, const Device_Content& shape, Device_Content& held,
                             const Progress_Sink& progress) override;
    // Starts the application once every part written so far succeeded; a
    // device is never started on a half-written image, nor after reading
    // only.
    Device_Outcome Close() override;
    // From any thread: the running wait ends at once, the step ends
    // Interrupted and so does every later one.
    void Request_Stop() override;

    // The primitives, in the order an update uses them.

    // Aims the session at another device or boot port for the next Open;
    // the requests go on being numbered where they were.
    void Aim(QString address, uint16_t boot_port);
    // GO_TO_BOOT to the application's port of the session's address, then
    // a pause of pause_ms for the device to restart into its boot loader.
    Device_Outcome Enter_Boot_Loader(uint16_t application_port, int pause_ms);
    // INFO: the size of the device's memory in bytes.
    Device_Outcome Info(uint32_t& memory_size);
    // INFO, and Bad_Input when length bytes at address pass its end.
    Device_Outcome Check_Fits(uint32_t address, qint64 length);
    // ERASE, block by block.
    Device_Outcome Erase(uint32_t address, qint64 length);
    // WRITE, block by block in address order; with read_back the whole
    // range is then read and compared (Read_Back_Differs names the block).
    Device_Outcome Write_Range(uint8_t bank, uint32_t address, const QByteArray& bytes,
                               const Range_Progress& progress = {}, bool read_back = false);
    // READ, block by block.
    Device_Outcome Read_Range(uint8_t bank, uint32_t address, qint64 length, QByteArray& out,
                              const Range_Progress& progress = {});
    // The code checksum of firmware (Memory_Map::Code_Checksum) at address,
    // read back when asked.
    Device_Outcome Write_Code_Checksum(uint8_t bank, uint32_t address, const QByteArray& firmware,
                                       bool read_back);
    Device_Outcome Write_Internal_Data(uint8_t bank, uint32_t address, const QByteArray& bytes);
    // GO_TO_APP to the boot loader.
    Device_Outcome Start_Application();

    // Called while waiting on the network (a stop check of the caller's own).
    void Set_Pump(std::function<void()> pump);
    // The wait through which the session waits on the network when it runs
    // on the GUI thread, so that the window's events go on; see Lan_Client::Wait.
    void Set_Wait(Event_Wait* wait);
    bool Stop_Requested() const { return Stop.load(); }
    // True once the device acknowledged a write.
    bool Reached_Device() const { return Wrote; }

private:
    // Sends request; on success reply answers it with status OK.
    Device_Outcome Ask(const Lan_Protocol::Packet& request, Lan_Protocol::Packet& reply);
    Device_Outcome Verify_Range(uint8_t bank, uint32_t address, const QByteArray& bytes,
                                const Range_Progress& progress, qint64 done_before, qint64 total);
    Device_Outcome Write_Configuration(const Device_Content& content, bool read_back,
                                       const Progress_Sink& progress);
    Device_Outcome Stamped(Device_Outcome outcome) const;

    QString Address;
    uint16_t Boot_Port;
    Lan_Client_Timing Timing;
    Lan_Client Client;
    std::atomic<bool> Stop{false};
    bool Wrote = false;
    bool Answered = false; // the device answered a request of this session
    int Parts_Written = 0;
    bool Part_Failed = false;
    bool Application_Started = false;
};
