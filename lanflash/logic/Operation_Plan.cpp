/*
 * Checks the texts of one operation and converts them for Job_Sequence, which does this before the
 * operation sends anything. Plan_Operation takes the operation's values with the job's as
 * fallback, and Plan_Extras adds the checksum and internal-data writes. Those two and the
 * application port are filled in only on request, and Job_Sequence skips each step whose value is
 * absent.
 */
#include "Operation_Plan.h"

#include "Lan_Protocol.h"

#include <QFileInfo>

namespace {

// The checksum and internal-data groups name the request that writes them;
// WRITE is the only one that can.
bool Is_Write_Command(const QString& text)
{
    uint32_t command = 0;
    return Parse_Hex(text, &command) && command == Lan_Protocol::Op_Write;
}

Result<> Plan_Extras(const Job_Operation& op, Operation_Plan& plan)
{
    if (op.Write_CSS) {
        uint32_t address = 0;
        if (!Parse_Hex(op.Address_CSS_Text, &address) || !Is_Write_Command(op.Command_CSS_Text))
            return Fail(QStringLiteral("unusable checksum request: address \"%1\", command \"%2\"")
                            .arg(op.Address_CSS_Text, op.Command_CSS_Text));
        plan.Css_Address = address;
    }
    if (op.Write_Internal_Data) {
        uint32_t address = 0;
        // The bytes go straight into the plan, even if a later item turns out bad; the failure
        // then makes Plan_Operation discard the whole plan.
        if (!Parse_Hex(op.WID_Address_Text, &address) || !Is_Write_Command(op.WID_Command_Text)
            || !Parse_Byte_List(op.WID_Data_Text, &plan.Wid_Data))
            return Fail(QStringLiteral("unusable internal data request: \"%1\" at \"%2\"")
                            .arg(op.WID_Data_Text, op.WID_Address_Text));
        plan.Wid_Address = address;
    }
    return {};
}

} // namespace

Result<Operation_Plan> Plan_Operation(const LanFlash_Job& job, const Job_Operation& op)
{
    Operation_Plan plan;
    plan.IP_Address = op.IP_Address.isEmpty() ? job.IP_Address_Dev : op.IP_Address;
    // The fallback depends on the text being empty, not on its being valid: an operation port of
    // "abc" fails although the job has a good one.
    const QString port_text = op.Port_Text.isEmpty() ? job.Boot_Port_Text : op.Port_Text;
    if (!Parse_Port(port_text, &plan.Boot_Port))
        return Fail(QStringLiteral("the boot port \"%1\" is not a port number").arg(port_text));
    if (op.Go_To_Boot_Before) {
        uint16_t port = 0;
        if (!Parse_Port(job.Application_Port_Text, &port))
            return Fail(QStringLiteral("the application port \"%1\" is not a port number")
                            .arg(job.Application_Port_Text));
        plan.Application_Port = port;
    }
    if (!Parse_Hex(op.Start_Address_Text, &plan.Start_Address))
        return Fail(QStringLiteral("the start address \"%1\" is not hexadecimal").arg(op.Start_Address_Text));
    // Read as decimal, unlike the addresses; an empty text gives bank 0.
    plan.Bank = uint8_t(op.Bank_Type_Text.toUInt());
    if (Result<> extras = Plan_Extras(op, plan); !extras)
        return Fail(extras.Error_Message());
    return plan;
}

QString Operation_Label(int index, const Job_Operation& op)
{
    // Numbers start at 1 for the reader, while the signals of Job_Sequence carry the index from 0.
    return QStringLiteral("%1 %2 -> %3")
        .arg(index + 1)
        .arg(QFileInfo(op.File_Name).fileName(), op.Start_Address_Text);
}
