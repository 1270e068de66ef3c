/*
 * Serves a flat byte array over UDP from a thread of its own. The boot port is bound first, then
 * Start launches Serve, which waits on the sockets, passes boot-port datagrams to Answer and sends
 * the result back to the sender. The memory is shared with callers on other threads under
 * memory_lock_, and the counters are atomic. The faults are plain fields read without a lock, so
 * they are to be set before Start.
 */
#include "Eth_Boot_Loader.h"

#include "Write_File_Atomic.h"

#include "Lan_Protocol.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Lan_Protocol;

namespace {

int Bind_Udp(const QString& address, uint16_t port, uint16_t* bound, QString* error)
{
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    if (inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr) != 1) {
        *error = QStringLiteral("not an IPv4 address: %1").arg(address);
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The message is built before the close below, which could overwrite errno.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        *error = QStringLiteral("UDP %1:%2: %3")
                     .arg(address)
                     .arg(port)
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // With port 0 the system picks the port at bind, so the number actually in use has to be asked
    // back from the socket.
    socklen_t len = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len);
    if (bound)
        *bound = ntohs(at.sin_port);
    return fd;
}

} // namespace

Eth_Boot_Loader::Eth_Boot_Loader(uint32_t memory_size) : memory_(int(memory_size), char(0xFF)) {}

Eth_Boot_Loader::~Eth_Boot_Loader()
{
    // The thread must have ended before the sockets it polls are closed.
    Stop();
    if (boot_fd_ >= 0)
        ::close(boot_fd_);
    if (app_fd_ >= 0)
        ::close(app_fd_);
}

bool Eth_Boot_Loader::Bind(const QString& address, uint16_t boot_port, QString* error)
{
    boot_fd_ = Bind_Udp(address, boot_port, &boot_port_, error);
    return boot_fd_ >= 0;
}

bool Eth_Boot_Loader::Bind_Application(const QString& address, uint16_t port, QString* error)
{
    app_fd_ = Bind_Udp(address, port, &app_port_, error);
    return app_fd_ >= 0;
}

void Eth_Boot_Loader::Start()
{
    // Set before the thread exists, or Serve could see false and return at once. Call Stop before
    // starting again: assigning to a thread that is still joinable ends the program.
    running_ = true;
    thread_ = std::thread([this] { Serve(); });
}

void Eth_Boot_Loader::Stop()
{
    running_ = false;
    // The check lets Stop run twice, or without a Start, as happens when the destructor follows an
    // explicit Stop.
    if (thread_.joinable())
        thread_.join();
}

QByteArray Eth_Boot_Loader::Memory() const
{
    // The copy is made while the lock is held, so it never shows half a write. Dump_Memory works
    // on such a copy and does not hold up requests while the file is written.
    std::lock_guard<std::mutex> lock(memory_lock_);
    return memory_;
}

Result<> Eth_Boot_Loader::Dump_Memory(const QString& path) const
{
    return Write_File_Atomic(path, Memory());
}

void Eth_Boot_Loader::Serve()
{
    char buf[2048];
    while (running_) {
        pollfd fds[2] = {{boot_fd_, POLLIN, 0}, {app_fd_, POLLIN, 0}};
        // The 50 ms timeout is what lets the loop notice Stop on a quiet line. Without an
        // application socket only the first entry is polled, and the second is skipped below by
        // its negative descriptor.
        if (::poll(fds, app_fd_ >= 0 ? 2 : 1, 50) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & POLLIN))
                continue;
            sockaddr_in from{};
            socklen_t from_len = sizeof from;
            const ssize_t n =
                ::recvfrom(fds[i].fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &from_len);
            if (n <= 0)
                continue;
            const QByteArray datagram(buf, int(n));
            if (i == 1) { // the application only knows the switch to the boot loader
                const auto p = Decode(datagram);
                if (p && p->opcode == Op_Go_To_Boot)
                    ++boot_entries_;
                continue;
            }
            const int seen = ++requests_;
            // Dropped before Answer, so a dropped write changes no memory either. With drop_every
            // 3, requests 3, 6 and 9 are lost; application-port datagrams are not counted.
            if (faults.drop_every > 0 && seen % faults.drop_every == 0)
                continue;
            bool reply = false;
            const QByteArray answer = Answer(datagram, &reply);
            if (!reply)
                continue;
            if (faults.delay_ms > 0)
                ::usleep(useconds_t(faults.delay_ms) * 1000);
            ::sendto(boot_fd_, answer.constData(), size_t(answer.size()), 0,
                     reinterpret_cast<sockaddr*>(&from), from_len);
        }
    }
}

QByteArray Eth_Boot_Loader::Answer(const QByteArray& datagram, bool* reply)
{
    const auto request = Decode(datagram);
    *reply = request.has_value() && !(request->opcode & Reply_Flag);
    if (!*reply)
        return {};
    // Starting from a copy of the request sends its other fields back unchanged; only opcode, data
    // and, on an error, status are replaced.
    Packet out = *request;
    out.opcode = uint8_t(request->opcode | Reply_Flag);
    out.data.clear();
    std::lock_guard<std::mutex> lock(memory_lock_);
    // Summed in 64 bits, so an address near the top of the 32-bit range cannot wrap round to a
    // small end and pass the range check.
    const quint64 end = quint64(request->address) + request->length;
    const bool in_range = end <= quint64(memory_.size());
    switch (request->opcode) {
    case Op_Info:
        // Size as four bytes, lowest first: 0x90000 goes out as 00 00 09 00.
        for (int i = 0; i < 4; ++i)
            out.data.append(char((uint32_t(memory_.size()) >> (8 * i)) & 0xFF));
        break;
    case Op_Write:
    case Op_Read:
    case Op_Erase:
        if (request->length > Max_Block) {
            out.status = Status_Bad_Length;
        } else if (!in_range) {
            out.status = Status_Bad_Address;
        } else if (request->opcode == Op_Write) {
            memcpy(memory_.data() + request->address, request->data.constData(), request->length);
            const int64_t bad = faults.corrupt_address;
            // Inverts after the copy, so 0x5A is kept as 0xA5 while the reply reports no error.
            // The default of -1 matches no address.
            if (bad >= request->address && bad < int64_t(end))
                memory_[int(bad)] = char(~memory_[int(bad)]);
        } else if (request->opcode == Op_Read) {
            out.data = memory_.mid(int(request->address), request->length);
        } else {
            memset(memory_.data() + request->address, 0xFF, request->length);
            // Counts requested bytes, so erasing the same block twice adds its length twice.
            erased_ += request->length;
        }
        break;
    case Op_Go_To_App:
        ++app_starts_;
        break;
    default:
        out.status = Status_Bad_Opcode;
    }
    return Encode(out);
}
