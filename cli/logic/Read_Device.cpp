/*
 * One session is opened, the parts are read through it and it is closed again, all inside a single
 * job that a stop request can reach through the relay. What was read lands in a Device_Content
 * whose filled fields depend on the channel. Configuration_Image then turns that content into
 * image files without touching the device.
 */
#include "Read_Device.h"
#include "Decode_Device_Image.h"
#include "Image_Layout.h"
#include "Memory_Map.h"
#include "Stop_Relay.h"
#include "Update_Run.h"

namespace {

// The configuration comes first, and the firmware is read only when that succeeded and a size
// above zero was asked for.
Device_Outcome Read_Parts(Device_Session& session, Target_Kind kind, int firmware_size, Device_Content& held)
{
    Device_Outcome outcome =
        session.Read_Part(Device_Part::Configuration, Configuration_Shape(kind), held, {});
    if (!outcome || firmware_size <= 0)
        return outcome;
    Device_Content shape;
    shape.Firmware = QByteArray(firmware_size, '\0');
    // The firmware goes into a content of its own and just its two fields are copied over, so this
    // read cannot disturb the configuration already in held.
    Device_Content firmware;
    outcome = session.Read_Part(Device_Part::Firmware, shape, firmware, {});
    held.Firmware = firmware.Firmware;
    held.Code_Checksum = firmware.Code_Checksum;
    return outcome;
}

} // namespace

Device_Content Configuration_Shape(Target_Kind kind)
{
    // Only the fields of the device's channel get a size; the others stay empty.
    Device_Content shape;
    if (kind == Target_Kind::Serial) {
        shape.Bank_Table = QByteArray(Bank_Layout::Read_Size, '\0');
    } else {
        shape.Record_Image = QByteArray(Memory_Map::Record_Size, '\0');
        shape.ID_Tables = QByteArray(Memory_Map::ID_Tables_Size, '\0');
    }
    return shape;
}

Device_Outcome Read_Device(const Update_Target& target, const Cli_Context& context, int firmware_size,
                           Device_Content& held)
{
    const std::unique_ptr<Device_Session> session = context.Make_Session(target);
    Device_Outcome outcome;
    Stop_Relay relay;
    Run_Jobs({[&] {
                 // Attached for the whole job, so that the relay knows the session during opening,
                 // reading and closing alike.
                 const Stop_Relay::Attached attached(relay, session.get());
                 outcome = session->Open();
                 if (!outcome)
                     return;
                 outcome = Read_Parts(*session, target.Kind, firmware_size, held);
                 // The session is closed after a failed read too, but an error from closing is
                 // reported only when the read itself went well, so it never hides the first
                 // cause.
                 const Device_Outcome closed = session->Close();
                 if (outcome)
                     outcome = closed;
             }},
             context.Stop, relay);
    // A wait cut short by a stop request is the stop, whatever the session made of it.
    return Interrupted_By_Stop(outcome, context.Stop);
}

Result<Image_Bytes> Configuration_Image(const Update_Target& target, const Device_Content& held)
{
    if (target.Kind == Target_Kind::Ethernet)
        return Image_Bytes{{}, held.Record_Image, held.ID_Tables};
    const Result<int> length = Bank_Table_Length(held.Bank_Table);
    if (!length)
        return Fail(QStringLiteral("the configuration section holds no configuration: %1")
                        .arg(length.Error_Message()));
    // The section is read at its full size, so what follows the table is cut off.
    return Image_Bytes{held.Bank_Table.left(length.Value()), {}, {}};
}
