#pragma once
// Starts the simulated device (device-sim) for a test, hands out its port,
// and reads back its memory and its exchange log. Stops it when destroyed.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Device_Sim_Options
{
    bool Pace = false;  // 115200 baud in both directions
    int Program_Ms = 0; // programming time of one written block
    // Faults, by request number (1 = first request the device receives).
    std::vector<int> Drop_Ack, Bad_Checksum, Cut_Reply, Stray;
    std::vector<int> Late_Reply; // answered late_ms after the request
    int Late_Ms = 11500;
    int Ack_Tail_Ms = -1;          // CR LF this long after every acknowledge (-1: none)
    int Split_Ack_Ms = -1;         // every reply to a write in two pieces this far apart (-1: whole)
    std::vector<int> Refuse_Write; // write requests refused (1 = first write request)
    int Stall_After = 0;           // the device stops reading after this request (0: never)
    int Stall_Ms = 2000;           // for this long
    int Silent_After = 0;          // 0: never
    bool Silent = false;           // no reply at all, from the first request
    // What stands in front of "O.K." ("00 " unless set) and what follows
    // every acknowledge (with it, or Ack_Tail_Ms later).
    std::optional<QByteArray> Ack_Prefix;
    QByteArray Ack_Suffix;
    int Dup_Ack_Every = 0;      // every n-th acknowledge sent twice, Dup_Ms apart (0: none)
    std::vector<int> Dup_Reply; // the reply to these requests sent twice
    int Dup_Ms = 5;
    std::vector<int> Stale_Reply;  // the previous data reply again before the reply to these
    int Drop_Ack_Every = 0;        // every n-th write stored without a reply (1: every write)
    int Stray_Every = 0;           // stray bytes before every n-th reply
    QByteArray Stray_Text;         // the stray bytes (CR LF when empty)
    int Cut_Read_Every = 0;        // every n-th read's reply cut short
    int Bad_Read_Every = 0;        // every n-th read's reply with a wrong checksum
    int Hangup_After = 0;          // 0: never
    int64_t Corrupt_Byte = -1;     // address whose written byte is stored inverted
    QByteArray Section0, Section1; // initial content (the rest is filled)
    int Fill = 0xFF;
    bool Udp = false;       // also answer the Ethernet boot loader on 127.0.0.1
    int Udp_Drop_Every = 0; // drop every n-th UDP request (0: none)
    QStringList Extra_Args; // passed through unchanged
};

class Device_Sim_Runner
{
public:
    // One request the device received, as its exchange log tells it.
    struct Exchange
    {
        int Number = 0;
        char Kind = '?'; // 'R' read, 'W' write, '?' not understood
        uint32_t Address = 0;
        QString Outcome; // "stored", "sent", "refused", "silent", ... and fault words
    };

    explicit Device_Sim_Runner(Device_Sim_Options options = {});
    ~Device_Sim_Runner();
    Device_Sim_Runner(const Device_Sim_Runner&) = delete;
    Device_Sim_Runner& operator=(const Device_Sim_Runner&) = delete;

    bool Start();              // false: Error() says why
    void Stop();               // ends the program (it dumps its memory first)
    QString Port_Path() const; // the symlink to the pseudo-terminal
    QString Error() const { return Last_Error; }

    bool Dump_Memory();                                  // asks for a dump and waits until it is written
    QString Dump_Dir() const;                            // holds section0.bin and section1.bin
    QByteArray Section(int section);                     // dumps and reads one section (empty on failure)
    uint16_t Udp_Port() const { return Bound_Udp_Port; } // with options.udp
    QByteArray Ethernet_Memory(); // dumps and reads the Ethernet memory (0x00000-0x8FFFF)

    std::vector<Exchange> Exchanges() const;
    QStringList Log_Lines() const;
    QString Work_Dir() const { return Dir.path(); }

    static QString Program_Path(); // env DEVICE_SIM_PROGRAM overrides the built one

private:
    bool Wait_For_Line(const QString& wanted, int timeout_ms);
    bool Wait_For(int timeout_ms, const std::function<bool(const QString&)>& wanted);

    Device_Sim_Options Options;
    QTemporaryDir Dir;
    std::unique_ptr<QProcess> Process;
    QString Last_Error;
    QByteArray Pending;
    int Dumps = 0;
    uint16_t Bound_Udp_Port = 0;
};
