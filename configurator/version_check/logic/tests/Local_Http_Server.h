#pragma once
// A small HTTP server of the tests' own on 127.0.0.1: it records the
// request it receives and answers with fixed bytes, or never answers.
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class Local_Http_Server
{
public:
    // response: the bytes sent once the request's header has arrived;
    // nothing means the server keeps the connection open and stays silent.
    explicit Local_Http_Server(std::optional<std::string> response);
    ~Local_Http_Server();

    QString Base_Url() const;
    // The request header received on the first connection ("" if none).
    std::string Request() const;

private:
    void Serve();
    void Handle(int client);

    std::optional<std::string> Response;
    int Listen_Fd = -1;
    int Port = 0;
    std::atomic<bool> Stop{false};
    mutable std::mutex Lock;
    std::string First_Request;
    bool Have_Request = false;
    std::thread Thread;
};

// A port on 127.0.0.1 where nothing listens.
int Closed_Local_Port();
