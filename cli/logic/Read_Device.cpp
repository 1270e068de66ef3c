#include "Read_Device.h"
#include "Decode_Device_Image.h"
#include "Image_Layout.h"
#include "Memory_Map.h"
#include "Stop_Relay.h"
#include "Update_Run.h"

namespace {

qint64 Byte_Count(const Device_Content& shape)
{
    return shape.Bank_Table.size() + shape.Record_Image.size() + shape.ID_Tables.size()
           + shape.Firmware.size();
}

// A part's percent as the percent of the whole read: done_before bytes
// lie behind, the part's own bytes are part_bytes of total.
Progress_Sink Part_Of_Whole(const Progress_Sink& whole, qint64 done_before, qint64 part_bytes, qint64 total)
{
    if (!whole)
        return {};
    return [=](int percent) { whole(int((done_before * 100 + part_bytes * percent) / total)); };
}

Device_Outcome Read_Parts(Device_Session& session, Target_Kind kind, int firmware_size, Device_Content& held,
                          const Progress_Sink& progress)
{
    const Device_Content configuration = Configuration_Shape(kind);
    const qint64 configuration_bytes = Byte_Count(configuration);
    const qint64 total = configuration_bytes + qMax(firmware_size, 0);
    Device_Outcome outcome = session.Read_Part(Device_Part::Configuration, configuration, held,
                                               Part_Of_Whole(progress, 0, configuration_bytes, total));
    if (!outcome || firmware_size <= 0)
        return outcome;
    Device_Content shape;
    shape.Firmware = QByteArray(firmware_size, '\0');
    Device_Content firmware;
    outcome = session.Read_Part(Device_Part::Firmware, shape, firmware,
                                Part_Of_Whole(progress, configuration_bytes, firmware_size, total));
    held.Firmware = firmware.Firmware;
    held.Code_Checksum = firmware.Code_Checksum;
    return outcome;
}

} // namespace

Device_Content Configuration_Shape(Target_Kind kind)
{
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
                           Device_Content& held, const Progress_Sink& progress)
{
    const std::unique_ptr<Device_Session> session = context.Make_Session(target);
    Device_Outcome outcome;
    Stop_Relay relay;
    Run_Jobs({[&] {
                 const Stop_Relay::Attached attached(relay, session.get());
                 outcome = session->Open();
                 if (!outcome)
                     return;
                 outcome = Read_Parts(*session, target.Kind, firmware_size, held, progress);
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
    return Image_Bytes{held.Bank_Table.left(length.Value()), {}, {}};
}
