#pragma once
// The serial side of the simulated device: a pseudo-terminal reachable
// through a symlink, answering the bootloader's read and write requests from
// the memory image, with optional line pacing and injected faults.
#include "Sim_Memory.h"
#include "Sim_Options.h"

#include <chrono>
#include <cstdio>
#include <string>

class Serial_Boot_Device
{
public:
    Serial_Boot_Device(const Serial_Sim_Options& options, Sim_Memory& memory);
    ~Serial_Boot_Device();
    Serial_Boot_Device(const Serial_Boot_Device&) = delete;
    Serial_Boot_Device& operator=(const Serial_Boot_Device&) = delete;

    // Creates the pseudo-terminal and the link; false with error set.
    bool Open(std::string& error);
    int Fd() const { return master_fd_; } // -1 once the line is closed
    // Reads what has arrived and answers every complete request.
    void On_Readable();
    void Remove_Link();

private:
    using Clock = std::chrono::steady_clock;

    void Answer(const std::string& frame);
    std::string Answer_Write(const std::string& frame, uint32_t address, int length, const char*& outcome);
    std::string Answer_Read(uint32_t address, int length, const char*& outcome);
    void Send_Reply(std::string reply, int request);
    void Send(const std::string& bytes);
    void Send_Paced(const std::string& bytes);
    bool Request_Starts_Within(int ms);
    void Log(int request, char kind, uint32_t address, const std::string& outcome);
    void Hang_Up();

    const Serial_Sim_Options& options_;
    Sim_Memory& memory_;
    int master_fd_ = -1;
    int slave_fd_ = -1; // keeps the terminal alive while no updater holds it
    std::string input_;
    int requests_ = 0;
    Clock::time_point in_clock_{};  // when the bytes received so far have left the line
    Clock::time_point out_clock_{}; // when the line is free to send
    std::FILE* log_ = nullptr;
};
