#pragma once
// The simulated device's Ethernet boot loader: answers the LanFlash UDP
// protocol from a flat memory, with faults that tests can switch on.
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

struct Eth_Faults
{
    int drop_every = 0;           // drop every n-th request without a reply (0: none)
    int delay_ms = 0;             // wait this long before every reply
    int64_t corrupt_address = -1; // a byte written here is stored inverted
};

class Eth_Boot_Loader
{
public:
    static constexpr uint32_t Default_Memory_Size = 0x90000;

    explicit Eth_Boot_Loader(uint32_t memory_size = Default_Memory_Size);
    ~Eth_Boot_Loader();

    // Binds the boot port (0 picks a free one).
    bool Bind(const QString& address, uint16_t boot_port, QString* error);
    // Binds the application's port (0 picks a free one), which only takes
    // the request to enter the boot loader.
    bool Bind_Application(const QString& address, uint16_t port, QString* error);
    uint16_t Boot_Port() const { return boot_port_; }
    uint16_t Application_Port() const { return app_port_; }

    void Start(); // answers on a thread of its own until Stop
    void Stop();

    Eth_Faults faults;

    QByteArray Memory() const;
    Result<> Dump_Memory(const QString& path) const; // written whole or not at all
    int Application_Starts() const { return app_starts_.load(); }
    int Boot_Entries() const { return boot_entries_.load(); }
    int Erased_Bytes() const { return erased_.load(); }

private:
    void Serve();
    QByteArray Answer(const QByteArray& datagram, bool* reply);

    mutable std::mutex memory_lock_;
    QByteArray memory_;
    int boot_fd_ = -1;
    int app_fd_ = -1;
    uint16_t boot_port_ = 0;
    uint16_t app_port_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> app_starts_{0};
    std::atomic<int> boot_entries_{0};
    std::atomic<int> requests_{0};
    std::atomic<int> erased_{0};
};
