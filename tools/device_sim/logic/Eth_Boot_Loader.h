#pragma once
// The simulated device's Ethernet boot loader: answers the LanFlash UDP
// protocol from a flat memory, with faults that tests can switch on.
#include "Memory_Map.h"
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

struct Eth_Faults
{
    int Drop_Every = 0;           // drop every n-th request without a reply (0: none)
    int Delay_Ms = 0;             // wait this long before every reply
    int64_t Corrupt_Address = -1; // a byte written here is stored inverted
};

class Eth_Boot_Loader
{
public:
    static constexpr uint32_t Default_Memory_Size = Memory_Map::Ethernet_Memory_Size;

    explicit Eth_Boot_Loader(uint32_t memory_size = Default_Memory_Size);
    ~Eth_Boot_Loader();

    // Binds the boot port (0 picks a free one).
    bool Bind(const QString& address, uint16_t boot_port, QString* error);
    // Binds the application's port (0 picks a free one), which only takes
    // the request to enter the boot loader.
    bool Bind_Application(const QString& address, uint16_t port, QString* error);
    uint16_t Boot_Port() const { return Bound_Boot_Port; }
    uint16_t Application_Port() const { return App_Port; }

    void Start(); // answers on a thread of its own until Stop
    void Stop();

    Eth_Faults Faults;

    QByteArray Memory() const;
    // With Keep_Received set before Start: every datagram that reached the
    // boot port, in order, dropped ones included (what a client put on the
    // wire). Off by default, so a long-running simulator keeps no log.
    bool Keep_Received = false;
    QList<QByteArray> Received() const;
    Result<> Dump_Memory(const QString& path) const; // written whole or not at all
    int Application_Starts() const { return App_Starts.load(); }
    int Boot_Entries() const { return Boot_Entry_Count.load(); }
    int Erased_Bytes() const { return Erased.load(); }

private:
    void Serve();
    QByteArray Answer(const QByteArray& datagram, bool* reply);

    mutable std::mutex Memory_Lock;
    QByteArray Memory_Bytes;
    QList<QByteArray> Received_Datagrams;
    int Boot_Fd = -1;
    int App_Fd = -1;
    uint16_t Bound_Boot_Port = 0;
    uint16_t App_Port = 0;
    std::thread Thread;
    std::atomic<bool> Running{false};
    std::atomic<int> App_Starts{0};
    std::atomic<int> Boot_Entry_Count{0};
    std::atomic<int> Requests{0};
    std::atomic<int> Erased{0};
};
