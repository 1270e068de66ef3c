#pragma once
// The job file that tells LanFlash what to write into a device with an
// Ethernet port.
#include "Result.h"

#include <QByteArray>
#include <QString>

struct LanFlash_Job_Input
{
    QString ip_address; // the four byte fields joined by "."
    int operation = 0;  // 0 firmware + configuration, 1 firmware, 2 configuration, -1 none
    bool read_back = true;
    QString master_dir;  // folder of the firmware file
    QString project_dir; // folder of the configuration (its bin/ holds the image)
};

// The exact document: root LanFlash, its six fixed children and one
// Operation per operation; no declaration, no indentation.
QByteArray LanFlash_Job_Bytes(const LanFlash_Job_Input& input);

// Writes the document atomically; a failure says "<path>: <system's
// message>" and leaves the old file as it was.
Result<> Write_LanFlash_Job(const QString& path, const LanFlash_Job_Input& input);
