#pragma once
// The serial side of the simulated device: a pseudo-terminal reachable
// through a symlink, answering the bootloader's read and write requests from
// the memory image, with optional line pacing and injected faults.
#include "Sim_Memory.h"
#include "Sim_Options.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

class Serial_Boot_Device
{
public:
    Serial_Boot_Device(const Serial_Sim_Options& options, Sim_Memory& memory);
    ~Serial_Boot_Device();
    Serial_Boot_Device(const Serial_Boot_Device&) = delete;
    Serial_Boot_Device& operator=(const Serial_Boot_Device&) = delete;

    // Creates the pseudo-terminal and the link.
    Result<> Open();
    int Fd() const { return Master_Fd; } // -1 once the line is closed
    // False while the device has stopped reading the line (--stall-after).
    bool Reading() const { return !Stalled; }
    // Reads what has arrived and answers every complete request.
    void On_Readable();
    // Milliseconds until On_Timer has something to send, or -1 for nothing.
    int Ms_To_Next_Due() const;
    // Sends a late reply or a piece that has come due, then answers the
    // requests that waited for a late reply.
    void On_Timer();
    void Remove_Link();

private:
    using Clock = std::chrono::steady_clock;

    Result<> Make_Link(const char* target);
    void Answer_Waiting_Requests();
    void Answer(const std::string& frame);
    // The faults that strike one request.
    struct Request_Faults
    {
        bool Drop = false, Cut = false, Stray = false, Bad = false, Duplicate = false, Stale = false;
    };
    Request_Faults Faults_Of(int request, char kind, int write_number, int read_number) const;
    std::string Answer_Write(const std::string& frame, uint32_t address, int length, bool bad,
                             const char*& outcome);
    std::string Answer_Read(uint32_t address, int length, bool bad, const char*& outcome);
    void Send_Reply(std::string reply, const Request_Faults& faults, bool write, bool acknowledge);
    void Hold_Late_Reply(const std::string& reply, int ms, bool acknowledge);
    void Send_Acknowledge_Tail();
    void Send_Later(const std::string& bytes, int ms);
    void Send_Due_Pieces(Clock::time_point until);
    void Send(const std::string& bytes);
    void Send_Now(const std::string& bytes);
    void Send_Paced(const std::string& bytes);
    void Log(int request, char kind, uint32_t address, const std::string& outcome);
    void Hang_Up();

    const Serial_Sim_Options& Options;
    Sim_Memory& Memory;
    int Master_Fd = -1;
    int Slave_Fd = -1; // keeps the terminal alive while no updater holds it
    std::string Input;
    int Requests = 0;
    int Writes = 0;
    int Reads = 0;
    int Acknowledges = 0;
    std::string Last_Data_Reply;   // what the last read was answered with (--stale-reply)
    Clock::time_point In_Clock{};  // when the bytes received so far have left the line
    Clock::time_point Out_Clock{}; // when the line is free to send
    // A reply held back (--late-reply): no request is answered before it.
    std::string Late_Reply;
    Clock::time_point Late_Due{};
    bool Late_Pending = false;
    bool Late_Is_Acknowledge = false; // the late piece ends an acknowledge: its line end follows
    // --stall-after: the line is not read until Stall_Until.
    bool Stalled = false;
    Clock::time_point Stall_Until{};
    // Pieces due later: an acknowledge's suffix (--ack-tail-ms), a copy of a
    // reply (--dup-ack-every, --dup-reply). Each goes out when due, or at
    // once before anything else the device sends: nothing overtakes them.
    struct Piece
    {
        Clock::time_point Due;
        std::string Bytes;
    };
    std::vector<Piece> Pieces; // in the order they go out
    std::FILE* Log_File = nullptr;
};
