/*
 * Carries out each operation of a job as a fixed sequence of requests to the device. Run walks the
 * list, and Run_Operation reads the file, optionally switches the device to its boot loader,
 * checks the memory size, then erases, writes and reads back as the job asks. Write_Range and
 * Verify_Range split data into blocks, and their requests go through the one client_, which must
 * have been opened for the operation first. The first step that fails ends the operation with its
 * message as the outcome.
 */
#include "Job_Runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace Lan_Protocol;

namespace {

// Pads to five digits, so 0x8000 is shown as 0x08000; longer values keep all their digits.
QString Hex(uint32_t v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

// The cast makes a byte of 0xFF count as 255 even where char is signed. The sum wraps at 32 bits.
uint32_t Byte_Sum(const QByteArray& data)
{
    uint32_t sum = 0;
    for (char c : data)
        sum += uint8_t(c);
    return sum;
}

// Lowest byte first whatever the host's byte order: 0x12345678 gives 78 56 34 12.
QByteArray Le32(uint32_t v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

} // namespace

QString Operation_Label(int index, const Job_Operation& op)
{
    // File name and address go in with one call, so a file name that itself contains "%3" is left
    // as it is.
    return QStringLiteral("%1 %2 -> %3")
        .arg(index + 1)
        .arg(QFileInfo(op.file_name).fileName(), op.start_address_text);
}

Job_Runner::Job_Runner(const LanFlash_Job& job, Lan_Client_Timing timing)
    : job_(job), timing_(timing), client_(timing)
{}

bool Job_Runner::Run()
{
    // The client gets its own copy here, so pump has to be set before Run is called.
    client_.pump = pump;
    bool all_ok = true;
    for (int i = 0; i < job_.operations.size(); ++i) {
        Operation_Outcome outcome;
        // After a failure the loop goes on only to report: if the second of three operations
        // fails, the third still gets an outcome but sends nothing to the device.
        if (all_ok) {
            outcome = Run_Operation(i, job_.operations[i]);
            all_ok = outcome.ok;
        } else {
            outcome.message = QStringLiteral("not run: an earlier operation failed");
        }
        if (on_outcome)
            on_outcome(i, outcome);
    }
    return all_ok;
}

// For requests whose answer carries nothing the caller needs. The reply is dropped, since Transact
// already turns a status other than OK into a failure.
bool Job_Runner::Simple_Request(uint8_t opcode, uint32_t address, uint16_t length, QString* error)
{
    Packet request;
    request.opcode = opcode;
    request.address = address;
    request.length = length;
    Packet reply;
    return client_.Transact(request, &reply, error);
}

Operation_Outcome Job_Runner::Run_Operation(int index, const Job_Operation& op)
{
    Operation_Outcome out;
    // Returns the outcome with ok still false, so each "return fail" ends the operation at once
    // and leaves the later steps undone.
    auto fail = [&](const QString& why) {
        out.message = why;
        return out;
    };

    // An address or port given by the operation takes precedence over that of the job.
    const QString ip = op.ip_address.isEmpty() ? job_.ip_address_dev : op.ip_address;
    uint16_t port = 0;
    if (!Parse_Port(op.port_text.isEmpty() ? job_.boot_port_text : op.port_text, &port))
        return fail(QStringLiteral("the boot port \"%1\" is not a port number").arg(op.port_text));
    uint32_t start = 0;
    if (!Parse_Hex(op.start_address_text, &start))
        return fail(QStringLiteral("the start address \"%1\" is not hexadecimal").arg(op.start_address_text));
    // Text that is not a decimal number gives bank 0.
    const uint8_t bank = uint8_t(op.bank_type_text.toUInt());

    // The file is read whole before the first packet is sent, so an unreadable or empty file
    // leaves the device untouched.
    QFile file(op.file_name);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(op.file_name, file.errorString()));
    const QByteArray data = file.readAll();
    // readAll has no failure result of its own and may return part of the file; the error state
    // tells the two apart.
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(op.file_name, file.errorString()));
    if (data.isEmpty())
        return fail(QStringLiteral("%1 is empty").arg(op.file_name));

    QString error;
    if (op.go_to_boot_before) {
        uint16_t app_port = 0;
        // The application listens on its own port, so it gets a short-lived client. It needs no
        // pump because it only sends.
        Lan_Client app(timing_);
        if (!Parse_Port(job_.application_port_text, &app_port) || !app.Open(ip, app_port, &error))
            return fail(QStringLiteral("cannot reach the application port: %1").arg(error));
        Packet to_boot;
        to_boot.opcode = Op_Go_To_Boot;
        if (!app.Send_Only(to_boot, &error))
            return fail(error);
        // Send_Only brings no confirmation, so this fixed pause is what gives the device time to
        // change over before client_ talks to the boot port.
        QThread::msleep(ulong(Boot_Pause_Ms));
    }
    if (!client_.Open(ip, port, &error))
        return fail(error);
    if (op.go_to_app_before && !Simple_Request(Op_Go_To_App, 0, 0, &error))
        return fail(error);

    // The size is asked for before erasing and writing, so a file that does not fit is turned down
    // while the memory is still unchanged.
    Packet info_request;
    info_request.opcode = Op_Info;
    Packet info;
    if (!client_.Transact(info_request, &info, &error))
        return fail(error);
    // The size comes lowest byte first: 00 00 08 00 is 0x80000, or 524288 bytes. The top byte is
    // widened to unsigned before its shift, which keeps it out of the sign bit.
    const uint32_t memory_size = uint8_t(info.data[0]) | uint8_t(info.data[1]) << 8
                                 | uint8_t(info.data[2]) << 16 | uint32_t(uint8_t(info.data[3])) << 24;
    // Added in 64 bits, because a start of 0xFFFFFFF0 plus 32 bytes would wrap to 0x10 in 32 bits
    // and pass the test.
    if (quint64(start) + quint64(data.size()) > memory_size)
        return fail(QStringLiteral("%1 bytes at %2 pass the end of the device memory (%3 bytes)")
                        .arg(data.size())
                        .arg(Hex(start))
                        .arg(memory_size));

    // Reading back counts as a second pass: a 1000-byte file has a total of 2000, writing covers 0
    // to 1000 and verifying goes on from 1000.
    const qint64 total = op.read_back ? 2 * qint64(data.size()) : data.size();
    if (op.erase_memory) { // the file's range, block by block
        for (int at = 0; at < data.size(); at += Max_Block)
            if (!Simple_Request(Op_Erase, start + uint32_t(at),
                                uint16_t(qMin(Max_Block, int(data.size()) - at)), &error))
                return fail(error);
    }
    if (!Write_Range(index, start, data, bank, 0, total, &error))
        return fail(error);
    if (op.read_back && !Verify_Range(index, start, data, bank, data.size(), total, &error))
        return fail(error);

    // The checksum covers the file's bytes as read from disk and is written only after the file
    // itself is in place. The job's command must be the write opcode; another value fails the
    // operation.
    if (op.write_css) {
        uint32_t css_address = 0;
        uint32_t command = 0;
        if (!Parse_Hex(op.address_css_text, &css_address) || !Parse_Hex(op.command_css_text, &command)
            || command != Op_Write)
            return fail(QStringLiteral("unusable checksum request: address \"%1\", command \"%2\"")
                            .arg(op.address_css_text, op.command_css_text));
        // File bytes 01 and FF sum to 0x100, which is stored as 00 01 00 00.
        const QByteArray css = Le32(Byte_Sum(data));
        // A base of -1 keeps these few bytes out of the progress, which has already reached its
        // total.
        if (!Write_Range(index, css_address, css, bank, -1, -1, &error)
            || (op.read_back && !Verify_Range(index, css_address, css, bank, -1, -1, &error)))
            return fail(QStringLiteral("code checksum: %1").arg(error));
    }
    if (op.write_internal_data) {
        uint32_t wid_address = 0;
        uint32_t command = 0;
        QByteArray wid;
        if (!Parse_Hex(op.wid_address_text, &wid_address) || !Parse_Hex(op.wid_command_text, &command)
            || command != Op_Write || !Parse_Byte_List(op.wid_data_text, &wid))
            return fail(QStringLiteral("unusable internal data request: \"%1\" at \"%2\"")
                            .arg(op.wid_data_text, op.wid_address_text));
        if (!Write_Range(index, wid_address, wid, bank, -1, -1, &error))
            return fail(QStringLiteral("internal data: %1").arg(error));
    }
    // Comes last, once all data is in place. The message says that the writing itself succeeded.
    if (op.go_to_app_after && !Simple_Request(Op_Go_To_App, 0, 0, &error))
        return fail(QStringLiteral("written, but the application did not start: %1").arg(error));

    out.ok = true;
    out.message = QStringLiteral("%1 bytes written at %2%3")
                      .arg(data.size())
                      .arg(Hex(start))
                      .arg(op.read_back ? QStringLiteral(" and verified") : QString());
    return out;
}

// Sends one block at a time and waits for its answer before the next, so a failure leaves the
// earlier blocks written. The last block takes what remains. A negative progress_base turns
// progress reports off.
bool Job_Runner::Write_Range(int index, uint32_t address, const QByteArray& data, uint8_t bank,
                             qint64 progress_base, qint64 progress_total, QString* error)
{
    for (int at = 0; at < data.size(); at += Max_Block) {
        Packet request;
        request.opcode = Op_Write;
        request.bank = bank;
        request.address = address + uint32_t(at);
        request.data = data.mid(at, Max_Block);
        request.length = uint16_t(request.data.size());
        Packet reply;
        if (!client_.Transact(request, &reply, error))
            return false;
        if (on_progress && progress_base >= 0)
            on_progress(index, progress_base + at + request.data.size(), progress_total);
    }
    return true;
}

// Reads the range back in the same block steps as Write_Range and stops at the first block that
// differs.
bool Job_Runner::Verify_Range(int index, uint32_t address, const QByteArray& data, uint8_t bank,
                              qint64 progress_base, qint64 progress_total, QString* error)
{
    for (int at = 0; at < data.size(); at += Max_Block) {
        Packet request;
        request.opcode = Op_Read;
        request.bank = bank;
        request.address = address + uint32_t(at);
        request.length = uint16_t(qMin(Max_Block, int(data.size()) - at));
        Packet reply;
        if (!client_.Transact(request, &reply, error))
            return false;
        // The comparison includes the length, so a reply that is too short counts as a difference
        // too.
        if (reply.data != data.mid(at, request.length)) {
            *error = QStringLiteral("read-back differs in the block at %1").arg(Hex(request.address));
            return false;
        }
        if (on_progress && progress_base >= 0)
            on_progress(index, progress_base + at + request.length, progress_total);
    }
    return true;
}
