#pragma once
// A device session without a device: it holds its memory as bytes, ends
// each step with the outcome the test gives, and notes every call, so what
// a run makes of each cause is seen without a port or a network.
#include "Device_Session.h"
#include <QStringList>
#include <atomic>
#include <map>

class Fake_Device_Session : public Device_Session
{
public:
    Device_Content Held; // what the device holds
    Device_Outcome Open_Outcome;
    Device_Outcome Close_Outcome;
    std::map<Device_Part, Device_Outcome> Write_Outcome; // a part not listed is written
    std::map<Device_Part, Device_Outcome> Read_Outcome;  // a part not listed is read
    QStringList Calls;                                   // "open", "read firmware", ...
    std::atomic<bool> Stop_Asked{false};

    Device_Outcome Open() override
    {
        Calls << "open";
        return Open_Outcome;
    }

    // Moves through the part as a session does: to 50 written and on to 100
    // read back when asked, to 100 written without.
    Device_Outcome Write_Part(Device_Part part, const Device_Content& content, bool read_back,
                              const Progress_Sink& progress) override
    {
        Calls << QStringLiteral("write %1%2").arg(Name(part), read_back ? " read-back" : "");
        for (int percent : {0, 25, 50})
            progress(read_back ? percent : percent * 2);
        if (const auto failed = Write_Outcome.find(part); failed != Write_Outcome.end())
            return failed->second;
        if (read_back)
            for (int percent : {75, 100})
                progress(percent);
        if (part == Device_Part::Firmware) {
            Held.Firmware = content.Firmware;
        } else {
            Held.Bank_Table = content.Bank_Table;
            Held.Record_Image = content.Record_Image;
            Held.ID_Tables = content.ID_Tables;
        }
        Device_Outcome written;
        written.Reached_Device = true;
        return written;
    }

    // As many bytes of each piece as the shape has.
    Device_Outcome Read_Part(Device_Part part, const Device_Content& shape, Device_Content& held,
                             const Progress_Sink& progress) override
    {
        Calls << QStringLiteral("read %1").arg(Name(part));
        if (progress)
            progress(100);
        if (const auto failed = Read_Outcome.find(part); failed != Read_Outcome.end())
            return failed->second;
        if (part == Device_Part::Firmware) {
            held.Firmware = Held.Firmware.left(shape.Firmware.size());
            held.Code_Checksum = Held.Code_Checksum;
        } else {
            held.Bank_Table = Held.Bank_Table.left(shape.Bank_Table.size());
            held.Record_Image = Held.Record_Image.left(shape.Record_Image.size());
            held.ID_Tables = Held.ID_Tables.left(shape.ID_Tables.size());
        }
        return {};
    }

    Device_Outcome Close() override
    {
        Calls << "close";
        return Close_Outcome;
    }

    void Request_Stop() override { Stop_Asked = true; }

private:
    static QString Name(Device_Part part)
    {
        return part == Device_Part::Firmware ? QStringLiteral("firmware") : QStringLiteral("configuration");
    }
};

// An outcome as a session gives it.
inline Device_Outcome Outcome_Of(Device_Cause cause, const char* detail, bool reached, int signal = 0)
{
    Device_Outcome outcome = Device_Failure(cause, QString::fromUtf8(detail));
    outcome.Reached_Device = reached;
    outcome.Signal = signal;
    return outcome;
}
