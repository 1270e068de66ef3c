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
#include <vector>

struct Device_Sim_Options
{
    bool pace = false;  // 115200 baud in both directions
    int program_ms = 0; // programming time of one written block
    // Faults, by request number (1 = first request the device receives).
    std::vector<int> drop_ack, bad_checksum, cut_reply, stray;
    std::vector<int> late_reply; // answered late_ms after the request
    int late_ms = 11500;
    int ack_tail_ms = -1;          // CR LF this long after every acknowledge (-1: none)
    int silent_after = 0;          // 0: never
    int hangup_after = 0;          // 0: never
    int64_t corrupt_byte = -1;     // address whose written byte is stored inverted
    QByteArray section0, section1; // initial content (the rest is filled)
    int fill = 0xFF;
    bool udp = false;       // also answer the Ethernet boot loader on 127.0.0.1
    int udp_drop_every = 0; // drop every n-th UDP request (0: none)
    QStringList extra_args; // passed through unchanged
};

class Device_Sim_Runner
{
public:
    // One request the device received, as its exchange log tells it.
    struct Exchange
    {
        int number = 0;
        char kind = '?'; // 'R' read, 'W' write, '?' not understood
        uint32_t address = 0;
        QString outcome; // "stored", "sent", "refused", "silent", ... and fault words
    };

    explicit Device_Sim_Runner(Device_Sim_Options options = {});
    ~Device_Sim_Runner();
    Device_Sim_Runner(const Device_Sim_Runner&) = delete;
    Device_Sim_Runner& operator=(const Device_Sim_Runner&) = delete;

    bool Start();              // false: Error() says why
    void Stop();               // ends the program (it dumps its memory first)
    QString Port_Path() const; // the symlink to the pseudo-terminal
    QString Error() const { return error_; }

    bool Dump_Memory();                             // asks for a dump and waits until it is written
    QString Dump_Dir() const;                       // holds section0.bin and section1.bin
    QByteArray Section(int section);                // dumps and reads one section (empty on failure)
    uint16_t Udp_Port() const { return udp_port_; } // with options.udp
    QByteArray Ethernet_Memory();                   // dumps and reads the Ethernet memory (0x00000-0x8FFFF)

    std::vector<Exchange> Exchanges() const;
    QStringList Log_Lines() const;
    QString Work_Dir() const { return dir_.path(); }

    static QString Program_Path(); // env DEVICE_SIM_PROGRAM overrides the built one

private:
    bool Wait_For_Line(const QString& wanted, int timeout_ms);
    bool Wait_For(int timeout_ms, const std::function<bool(const QString&)>& wanted);

    Device_Sim_Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    QString error_;
    QByteArray pending_;
    int dumps_ = 0;
    uint16_t udp_port_ = 0;
};
