#pragma once
// A record of every device run: who wrote what into which device, when, and
// how it ended. The one update run opens an entry before the first byte goes
// out and completes it at the end, so a run cut by a crash or a power loss
// still shows as started and unfinished. Recording never decides a run: a
// journal that cannot write says so in its result, and the caller reports
// it once and goes on.
#include "Result.h"
#include <QDateTime>
#include <QString>

struct Run_Entry
{
    QDateTime Started; // UTC
    QDateTime Ended;   // UTC; null while the run is unfinished
    QString Station;   // host name
    QString User;
    QString Program; // the program that ran it, and its version
    QString Program_Version;
    QString Target;         // the port's stable name, or the device's address
    QString Adapter_Serial; // the USB adapter's serial number; empty for Ethernet
    QString Operation;      // "update", "verify" or "read"
    QString Configuration;  // the configuration's name
    QString Firmware_File;  // file name of the firmware written, if any
    QString Firmware_Sha256;
    QString Image_Sha256;
    qint64 Bytes_Written = 0;
    QString Outcome; // Cause_Word of the outcome; empty while unfinished
    QString Detail;  // the cause in words
};

class Run_Journal
{
public:
    virtual ~Run_Journal() = default;

    // Stores the entry as started and unfinished; returns its id.
    virtual Result<qint64> Begin(const Run_Entry& entry) = 0;

    // Completes the entry Begin stored (end time, bytes written, outcome).
    virtual Result<void> Finish(qint64 id, const Run_Entry& entry) = 0;
};
