/*
 * Serves HTTP on a loopback port from one background thread. The constructor binds and listens
 * before it starts that thread, so a client can connect as soon as the object exists. Serve takes
 * connections one at a time and passes each to Handle, which keeps the first request under Lock
 * and then replies or stays silent. The loops wait through Readable, whose short limit lets them
 * look at Stop again. The destructor relies on that: it sets Stop, joins the thread and only then
 * closes the listening socket.
 */
#include "Local_Http_Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

int Bind_Loopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Waits up to 50 ms for fd to become readable.
bool Readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 50) > 0;
}

} // namespace

Local_Http_Server::Local_Http_Server(std::optional<std::string> response) : Response(std::move(response))
{
    Listen_Fd = Bind_Loopback(Port);
    if (listen(Listen_Fd, 4) != 0)
        throw std::runtime_error("listen");
    Thread = std::thread([this] { Serve(); });
}

Local_Http_Server::~Local_Http_Server()
{
    Stop = true;
    Thread.join();
    close(Listen_Fd);
}

QString Local_Http_Server::Base_Url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(Port);
}

std::string Local_Http_Server::Request() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return First_Request;
}

void Local_Http_Server::Serve()
{
    while (!Stop) {
        if (!Readable(Listen_Fd))
            continue;
        const int client = accept(Listen_Fd, nullptr, nullptr);
        if (client >= 0) {
            Handle(client);
            close(client);
        }
    }
}

void Local_Http_Server::Handle(int client)
{
    std::string request;
    while (!Stop && request.find("\r\n\r\n") == std::string::npos) {
        if (!Readable(client))
            continue;
        char buffer[1024];
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, size_t(got));
    }
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (!Have_Request) {
            First_Request = request;
            Have_Request = true;
        }
    }
    if (!Response) {
        char buffer[256];
        while (!Stop) {
            // What the silent server still receives is thrown away; the loop ends when the client
            // closes, the read fails or Stop is set.
            if (Readable(client) && recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
        return;
    }
    // MSG_NOSIGNAL keeps a client that has already hung up from raising SIGPIPE, which would end
    // the test process.
    send(client, Response->data(), Response->size(), MSG_NOSIGNAL);
}

int Closed_Local_Port()
{
    int port = 0;
    const int fd = Bind_Loopback(port);
    close(fd);
    return port;
}
