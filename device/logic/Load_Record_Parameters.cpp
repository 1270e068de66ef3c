#include "Load_Record_Parameters.h"
#include "Par_Gen_Values.h"
#include <algorithm>

namespace {

using E = Par_Gen_Element;
using Memory_Map::ID_Table_Size;

// A number from an element's text; a missing element, one that holds
// elements, or text that is not a number gives the record's fallback.
int Number(const Par_Gen_Raw& raw, E element)
{
    const int fallback = Par_Gen_Row_Of(element).Record_Fallback;
    const std::optional<QString>& text = raw.Text(element);
    return text ? Parse_Int_Or(*text, fallback) : fallback;
}

bool Text_Is(const Par_Gen_Raw& raw, E element, const char* expected)
{
    return raw.Text(element) == QLatin1String(expected);
}

uint8_t Low_Byte(int n)
{
    return static_cast<uint8_t>(static_cast<unsigned>(n) & 0xFFu);
}

void Load_Slot(const Par_Gen_Raw& raw, Device_Record& record, int slot, const Par_Gen_Port& port)
{
    record.Set_Slot(slot, Baud_Code(Number(raw, port.Baud)),
                    Parity_Code(Number(raw, port.Par), port.Low_Byte_First),
                    Stop_Bits_Code(Number(raw, port.Stop_Bits), port.Low_Byte_First));
}

// One device list into one table. Each entry keeps the position it has in
// the list; an entry that holds elements leaves a No_ID gap and is not
// counted. Entries past the table's 256 places are dropped.
void Load_ID_Table(const Par_Gen_Raw& raw, E list, Device_Record& record, int table, Device_ID_Tables& tables)
{
    const std::optional<Par_Gen_List>& children = raw.List(list);
    if (!children)
        return;
    const int fallback = Par_Gen_Row_Of(list).Record_Fallback;
    uint16_t count = 0;
    const int stored = std::min<int>(static_cast<int>(children->size()), ID_Table_Size);
    for (int n = 0; n < stored; ++n) {
        const Par_Gen_List_Child& child = (*children)[static_cast<size_t>(n)];
        if (child.Holds_Elements)
            continue;
        tables[static_cast<size_t>(table * ID_Table_Size + n)] = Low_Byte(Parse_Int_Or(child.Text, fallback));
        ++count;
    }
    record.Set_U16(Record_Offset::ID_Count + 2 * table, count);
}

void Load_Ethernet(const Par_Gen_Raw& raw, Device_Record& record)
{
    const bool gateway_used = Text_Is(raw, E::Ethernet_EN_GAT, "1");
    for (int i = 0; i < 4; ++i) {
        record.Set_U8(Record_Offset::Ethernet_IP + i,
                      Low_Byte(Number(raw, Par_Gen_Next(E::Ethernet_IP1, i))));
        record.Set_U8(Record_Offset::Ethernet_Mask + i,
                      Low_Byte(Number(raw, Par_Gen_Next(E::Ethernet_SM1, i))));
        record.Set_U8(Record_Offset::Ethernet_Gateway + i,
                      gateway_used ? Low_Byte(Number(raw, Par_Gen_Next(E::Ethernet_GAT1, i)))
                                   : No_Gateway_Byte);
    }
}

} // namespace

void Load_Record_Parameters(const Par_Gen_Raw* raw, Device_Record& record, Device_ID_Tables& tables)
{
    if (!raw)
        return;
    record.Set_U16(Record_Offset::ID_Count, 0);
    record.Set_U16(Record_Offset::ID_Count + 2, 0);
    tables.fill(No_ID);

    // The device type and the master's line are compared as exact texts:
    // " 2" or "02" is not device type 2.
    const Slot_Mapping& m =
        Slot_Mapping_For(Text_Is(*raw, E::Device_Type_Type, "2"), Text_Is(*raw, E::Port_Master_Serial, "1"));
    if (m.Master_On_Slot_0)
        record.Set_U8(Record_Offset::Port_Flags,
                      record.U8(Record_Offset::Port_Flags) | Master_On_Slot_0_Flag);
    Load_Slot(*raw, record, m.Master_Slot, Par_Gen_Master_Port);
    record.Set_U32(Record_Offset::Master_Timeout, static_cast<uint32_t>(Number(*raw, E::Port_Master_TO)));
    for (int port = 0; port < 2; ++port) {
        Load_Slot(*raw, record, m.Slave_Slot[port], Par_Gen_Slave_Ports[port]);
        Load_ID_Table(*raw, Par_Gen_Slave_Devices[port], record, m.Slave_Table[port], tables);
    }
    Load_Ethernet(*raw, record);
}
