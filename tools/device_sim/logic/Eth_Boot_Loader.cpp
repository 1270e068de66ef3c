/*
 * Simulates a flash boot loader that answers UDP requests from a byte array. Bind has to succeed
 * before Start, because the thread runs Serve on the descriptors that the Bind calls stored. Serve
 * receives each datagram, applies the drop and delay faults and passes the rest to Answer, which
 * changes the memory and builds the reply. Memory_Lock guards the memory and the datagram log,
 * while the counters are atomics that can be read during a run. A second, optional socket only
 * counts requests to enter the boot loader and never replies.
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

// Returns the descriptor, or -1 with *error filled in. The caller must pass a valid error pointer,
// while bound may be null.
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
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        *error = QStringLiteral("UDP %1:%2: %3")
                     .arg(address)
                     .arg(port)
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        // Closing comes after the message is built, since close may overwrite errno.
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Reads the address back because port 0 lets the kernel choose; at then holds the real port.
    socklen_t len = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len);
    if (bound)
        *bound = ntohs(at.sin_port);
    return fd;
}

} // namespace

// Memory starts as 0xFF, the same value Op_Erase writes, so untouched bytes read as erased.
Eth_Boot_Loader::Eth_Boot_Loader(uint32_t memory_size) : Memory_Bytes(int(memory_size), char(0xFF)) {}

Eth_Boot_Loader::~Eth_Boot_Loader()
{
    // The thread must be joined before the descriptors close, or it would poll closed ones.
    Stop();
    if (Boot_Fd >= 0)
        ::close(Boot_Fd);
    if (App_Fd >= 0)
        ::close(App_Fd);
}

bool Eth_Boot_Loader::Bind(const QString& address, uint16_t boot_port, QString* error)
{
    Boot_Fd = Bind_Udp(address, boot_port, &Bound_Boot_Port, error);
    return Boot_Fd >= 0;
}

bool Eth_Boot_Loader::Bind_Application(const QString& address, uint16_t port, QString* error)
{
    App_Fd = Bind_Udp(address, port, &App_Port, error);
    return App_Fd >= 0;
}

void Eth_Boot_Loader::Start()
{
    // Set before the thread exists; otherwise Serve could see false and return at once.
    Running = true;
    Thread = std::thread([this] { Serve(); });
}

void Eth_Boot_Loader::Stop()
{
    // Serve notices this after its current poll, which waits 50 ms at most, and after any request
    // in hand. The joinable test makes repeated calls harmless.
    Running = false;
    if (Thread.joinable())
        Thread.join();
}

QByteArray Eth_Boot_Loader::Memory() const
{
    std::lock_guard<std::mutex> lock(Memory_Lock);
    return Memory_Bytes;
}

QList<QByteArray> Eth_Boot_Loader::Received() const
{
    std::lock_guard<std::mutex> lock(Memory_Lock);
    return Received_Datagrams;
}

Result<> Eth_Boot_Loader::Dump_Memory(const QString& path) const
{
    // Memory() returns a copy and releases the lock, so requests are not held up by the disk.
    return Write_File_Atomic(path, Memory());
}

void Eth_Boot_Loader::Serve()
{
    char buf[2048];
    while (Running) {
        pollfd fds[2] = {{Boot_Fd, POLLIN, 0}, {App_Fd, POLLIN, 0}};
        // Without an application socket only the first entry is polled; the second keeps a
        // negative descriptor and is skipped below.
        if (::poll(fds, App_Fd >= 0 ? 2 : 1, 50) <= 0)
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
                if (p && p->Op_Code == Op_Go_To_Boot)
                    ++Boot_Entry_Count;
                continue;
            }
            if (Keep_Received) {
                std::lock_guard<std::mutex> lock(Memory_Lock);
                Received_Datagrams.append(datagram);
            }
            // Counts each non-empty boot datagram, even one that does not decode. With Drop_Every
            // at 3, the 3rd, 6th and 9th are dropped before Answer, so a dropped write leaves
            // memory unchanged.
            const int seen = ++Requests;
            if (Faults.Drop_Every > 0 && seen % Faults.Drop_Every == 0)
                continue;
            bool reply = false;
            const QByteArray answer = Answer(datagram, &reply);
            if (!reply)
                continue;
            // The request has already taken effect here; only its reply waits, and so does every
            // later request, as one thread serves them all.
            if (Faults.Delay_Ms > 0)
                ::usleep(useconds_t(Faults.Delay_Ms) * 1000);
            ::sendto(Boot_Fd, answer.constData(), size_t(answer.size()), 0,
                     reinterpret_cast<sockaddr*>(&from), from_len);
        }
    }
}

QByteArray Eth_Boot_Loader::Answer(const QByteArray& datagram, bool* reply)
{
    const auto request = Decode(datagram);
    *reply = request.has_value() && !(request->Op_Code & Reply_Flag);
    if (!*reply)
        return {};
    // The reply starts as a copy, so fields not changed below return to the client as they came.
    Packet out = *request;
    out.Op_Code = uint8_t(request->Op_Code | Reply_Flag);
    out.Data.clear();
    std::lock_guard<std::mutex> lock(Memory_Lock);
    // Added in 64 bits: 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and pass as in range.
    const quint64 end = quint64(request->Address) + request->Length;
    const bool in_range = end <= quint64(Memory_Bytes.size());
    switch (request->Op_Code) {
    case Op_Info:
        // The memory size goes out lowest byte first: 0x00020000 becomes 00 00 02 00.
        for (int i = 0; i < 4; ++i)
            out.Data.append(char((uint32_t(Memory_Bytes.size()) >> (8 * i)) & 0xFF));
        break;
    case Op_Write:
    case Op_Read:
    case Op_Erase:
        // Length is judged first, so a block both too long and out of range gets
        // Status_Bad_Length.
        if (request->Length > Max_Block) {
            out.Status = Status_Bad_Length;
        } else if (!in_range) {
            out.Status = Status_Bad_Address;
        } else if (request->Op_Code == Op_Write) {
            memcpy(Memory_Bytes.data() + request->Address, request->Data.constData(), request->Length);
            // The default of -1 matches no address. A corrupted write sets no error status, so
            // only reading back reveals it.
            const int64_t bad = Faults.Corrupt_Address;
            if (bad >= request->Address && bad < int64_t(end))
                Memory_Bytes[int(bad)] = char(~Memory_Bytes[int(bad)]);
        } else if (request->Op_Code == Op_Read) {
            out.Data = Memory_Bytes.mid(int(request->Address), request->Length);
        } else {
            memset(Memory_Bytes.data() + request->Address, 0xFF, request->Length);
            Erased += request->Length;
        }
        break;
    case Op_Go_To_App:
        ++App_Starts;
        break;
    default:
        out.Status = Status_Bad_Opcode;
    }
    return Encode(out);
}
