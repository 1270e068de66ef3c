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

// The elements of one serial port, and which parity and stop-bit rules
// turn its positions into codes.
struct Port
{
    E Baud, Par, Stop_Bits;
    bool Slave_1;
};
constexpr Port Master{E::Port_Master_Baud, E::Port_Master_Par, E::Port_Master_StopBits, false};
constexpr Port Slave_0{E::Port_0_Baud, E::Port_0_Par, E::Port_0_StopBits, false};
constexpr Port Slave_1{E::Port_1_Baud, E::Port_1_Par, E::Port_1_StopBits, true};

void Load_Slot(const Par_Gen_Raw& raw, Device_Record& record, int slot, const Port& port)
{
    const int baud = Number(raw, port.Baud);
    const int parity = Number(raw, port.Par);
    const int stop_bits = Number(raw, port.Stop_Bits);
    record.Set_Slot(slot, Baud_Code(baud), port.Slave_1 ? Parity_Code_P2(parity) : Parity_Code_P1(parity),
                    port.Slave_1 ? Stop_Bits_Code_S2(stop_bits) : Stop_Bits_Code_S1(stop_bits));
}

// One device list into one table. Each entry keeps the position it has in
// the list; an entry that holds elements leaves a 0xFF gap and is not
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

void Load_Master_Timeout(const Par_Gen_Raw& raw, Device_Record& record)
{
    record.Set_U32(Record_Offset::Master_Timeout, static_cast<uint32_t>(Number(raw, E::Port_Master_TO)));
}

void Load_Ethernet(const Par_Gen_Raw& raw, Device_Record& record)
{
    const bool gateway_used = Text_Is(raw, E::Ethernet_EN_GAT, "1");
    for (int i = 0; i < 4; ++i) {
        record.Set_U8(Record_Offset::Ethernet_IP + i,
                      Low_Byte(Number(raw, Par_Gen_Next(E::Ethernet_IP1, i))));
        record.Set_U8(Record_Offset::Ethernet_Mask + i,
                      Low_Byte(Number(raw, Par_Gen_Next(E::Ethernet_SM1, i))));
        // 255.255.255.255 tells the device that no gateway is used.
        record.Set_U8(Record_Offset::Ethernet_Gateway + i,
                      gateway_used ? Low_Byte(Number(raw, Par_Gen_Next(E::Ethernet_GAT1, i))) : 0xFF);
    }
}

void Set_Master_On_Slot_0(Device_Record& record)
{
    record.Set_U8(Record_Offset::Port_Flags, record.U8(Record_Offset::Port_Flags) | 0x01);
}

} // namespace

uint32_t Baud_Code(int position)
{
    return position >= 0 && position < Baud_Count ? Baud_Rates[static_cast<size_t>(position)]
                                                  : Baud_Rates.back();
}

// The list stores EVEN before ODD; the device codes odd as 1 and even as 2.
uint8_t Parity_Code_P1(int position)
{
    const int code = position == 1 ? 2 : position == 2 ? 1 : position;
    return Low_Byte(code);
}

uint8_t Parity_Code_P2(int position)
{
    const uint8_t low = Low_Byte(position);
    return low == 1 ? 2 : low == 2 ? 1 : low;
}

uint8_t Stop_Bits_Code_S1(int position)
{
    return position > 0 ? 2 : Low_Byte(position);
}

uint8_t Stop_Bits_Code_S2(int position)
{
    return Low_Byte(position) != 0 ? 2 : 0;
}

void Load_Record_Parameters(const Par_Gen_Raw* raw, Device_Record& record, Device_ID_Tables& tables)
{
    if (!raw)
        return;
    record.Set_U16(Record_Offset::ID_Count, 0);
    record.Set_U16(Record_Offset::ID_Count + 2, 0);
    tables.fill(0xFF);

    // Slot 0 is RS485 0, slot 2 RS485 1, slot 3 RS232 (or RS485 2 on type 2).
    if (Text_Is(*raw, E::Device_Type_Type, "2")) {
        Set_Master_On_Slot_0(record);
        Load_Slot(*raw, record, 0, Master);
        Load_Master_Timeout(*raw, record);
        Load_Slot(*raw, record, 2, Slave_0);
        Load_ID_Table(*raw, E::Port_0_Devices, record, 0, tables);
        Load_Slot(*raw, record, 3, Slave_1);
        Load_ID_Table(*raw, E::Port_1_Devices, record, 1, tables);
    } else {
        Load_Slot(*raw, record, 2, Slave_1);
        Load_ID_Table(*raw, E::Port_1_Devices, record, 0, tables);
        const bool master_on_rs485 = Text_Is(*raw, E::Port_Master_Serial, "1");
        if (master_on_rs485)
            Set_Master_On_Slot_0(record);
        const int master_slot = master_on_rs485 ? 0 : 3;
        Load_Slot(*raw, record, master_slot, Master);
        Load_Master_Timeout(*raw, record);
        Load_Slot(*raw, record, master_slot == 0 ? 3 : 0, Slave_0);
        Load_ID_Table(*raw, E::Port_0_Devices, record, 1, tables);
    }
    Load_Ethernet(*raw, record);
}
