#pragma once
// The job that the configurator leaves for LanFlash: where the device is
// and which files go to which addresses.
#include "Result.h"

#include <QList>
#include <QString>
#include <cstdint>

struct Job_Operation
{
    bool go_to_boot_before = false;
    bool go_to_app_before = false;
    QString ip_address; // empty: the job's device address
    QString port_text;
    QString port_sec_text;
    bool erase_memory = false;
    QString file_name;
    QString start_address_text;
    QString memory_type;
    QString bank_type_text;
    bool read_back = false;
    bool write_css = false;
    QString address_css_text;
    QString command_css_text;
    bool write_internal_data = false;
    QString wid_address_text;
    QString wid_command_text;
    QString wid_data_text;
    bool go_to_app_after = false;
};

struct LanFlash_Job
{
    QString version;
    QString title;
    QString ip_address_dev;
    QString application_port_text;
    QString boot_port_text;
    QString boot_port_sec_text;
    QList<Job_Operation> operations;
};

// The job of the file at path: the root is its first element, each value
// the first element of its name (trimmed, the file name as written), the
// operations every Operation of the first Operations. A file that cannot
// be opened or is not well-formed XML fails with a message that says so,
// naming the file (and the line and column of the fault).
Result<LanFlash_Job> Read_LanFlash_Job(const QString& path);

// Numbers of the job: hexadecimal with or without "0x"; decimal ports.
bool Parse_Hex(const QString& text, uint32_t* value);
bool Parse_Port(const QString& text, uint16_t* value);
// "0x00, 0x00, 0x00, 0x01" -> four bytes; false on any bad item.
bool Parse_Byte_List(const QString& text, QByteArray* bytes);
