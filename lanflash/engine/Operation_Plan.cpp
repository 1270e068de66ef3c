/*
 * Turns the texts of one job operation into the typed addresses, ports and bytes of an
 * Operation_Plan. Plan_Operation settles the target and the start address, then hands the same
 * plan to Plan_Extras for the two optional writes. The first text that does not parse ends the
 * planning with a message quoting it, and the half-filled plan is dropped.
 */
#include "Operation_Plan.h"

#include "Lan_Protocol.h"

#include <QFileInfo>

namespace {

// The checksum and internal-data groups name the request that writes them;
// WRITE is the only one that can.
bool Is_Write_Command(const QString& text)
{
    // The text is read as hexadecimal with or without "0x". One that does not parse fails before
    // the comparison, so the initial 0 is not compared.
    uint32_t command = 0;
    return Parse_Hex(text, &command) && command == Lan_Protocol::Op_Write;
}

Result<> Plan_Extras(const Job_Operation& op, Operation_Plan& plan)
{
    if (op.write_css) {
        uint32_t address = 0;
        if (!Parse_Hex(op.address_css_text, &address) || !Is_Write_Command(op.command_css_text))
            return Fail(QStringLiteral("unusable checksum request: address \"%1\", command \"%2\"")
                            .arg(op.address_css_text, op.command_css_text));
        plan.Css_Address = address;
    }
    if (op.write_internal_data) {
        uint32_t address = 0;
        if (!Parse_Hex(op.wid_address_text, &address) || !Is_Write_Command(op.wid_command_text)
            || !Parse_Byte_List(op.wid_data_text, &plan.Wid_Data))
            return Fail(QStringLiteral("unusable internal data request: \"%1\" at \"%2\"")
                            .arg(op.wid_data_text, op.wid_address_text));
        plan.Wid_Address = address;
    }
    return {};
}

} // namespace

Result<Operation_Plan> Plan_Operation(const LanFlash_Job& job, const Job_Operation& op)
{
    Operation_Plan plan;
    // An operation's own address wins over the job's; the text itself is not checked here.
    plan.Ip_Address = op.ip_address.isEmpty() ? job.ip_address_dev : op.ip_address;
    const QString port_text = op.port_text.isEmpty() ? job.boot_port_text : op.port_text;
    if (!Parse_Port(port_text, &plan.Boot_Port))
        return Fail(QStringLiteral("the boot port \"%1\" is not a port number").arg(port_text));
    // The application port is parsed just for an operation that asks for the switch, so other
    // operations can be planned while that text is blank.
    if (op.go_to_boot_before) {
        uint16_t port = 0;
        if (!Parse_Port(job.application_port_text, &port))
            return Fail(QStringLiteral("the application port \"%1\" is not a port number")
                            .arg(job.application_port_text));
        plan.Application_Port = port;
    }
    if (!Parse_Hex(op.start_address_text, &plan.Start_Address))
        return Fail(QStringLiteral("the start address \"%1\" is not hexadecimal").arg(op.start_address_text));
    plan.Bank = uint8_t(op.bank_type_text.toUInt());
    if (Result<> extras = Plan_Extras(op, plan); !extras)
        return Fail(extras.Error_Message());
    return plan;
}

QString Operation_Label(int index, const Job_Operation& op)
{
    // The last two texts go in through one arg call, so a "%3" inside a file name is not taken for
    // a place marker. Index 0 with "fw/app.bin" at "0x8000" gives "1 app.bin -> 0x8000".
    return QStringLiteral("%1 %2 -> %3")
        .arg(index + 1)
        .arg(QFileInfo(op.file_name).fileName(), op.start_address_text);
}
