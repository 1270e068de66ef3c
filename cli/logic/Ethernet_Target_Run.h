#pragma once
// One device with an Ethernet port, from start to end, on the calling
// thread, through LanFlash's engine: the same job the update dialog hands
// to LanFlash, optionally after reading what the device holds.
#include "Target_Status.h"
#include "Update_Target.h"
#include <QByteArray>
#include <atomic>

struct Ethernet_Run_Input
{
    Update_Target Target; // Project_Dir/bin holds bankK1.bin and bankK2.bin
    QString Firmware_File;
    Update_Choice Choice;
    const std::atomic<bool>* Stop = nullptr;
};

Target_Outcome Run_Ethernet_Target(const Ethernet_Run_Input& input, const Status_Sink& sink);

// The configuration record (2048 bytes at 0x07000) and the ID tables (512
// bytes at 0x80000) as the device holds them.
struct Ethernet_Configuration
{
    QByteArray Record;
    QByteArray ID_Tables;
};
Result<Ethernet_Configuration> Read_Ethernet_Configuration(const Update_Target& target);
