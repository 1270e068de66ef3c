#include "Load_Record_Parameters.h"
#include "Par_Gen_Values.h"

namespace {

// A number from an element's text; a missing element, one that holds
// elements, or text that is not a number gives `fallback`.
int Number(const Par_Gen_Raw& raw, const char* name, int fallback)
{
    const std::optional<QString> text = raw.Element_Text(QLatin1String(name));
    return text ? Parse_Int_Or(*text, fallback) : fallback;
}

uint8_t Low_Byte(int n)
{
    return static_cast<uint8_t>(static_cast<unsigned>(n) & 0xFFu);
}

enum class Port_Rules
{
    Master_Or_Slave_0,
    Slave_1
};

void Load_Slot(const Par_Gen_Raw& raw, Device_Record& record, int slot, const char* prefix, Port_Rules rules)
{
    const QByteArray p(prefix);
    const int baud = Number(raw, (p + "Baud").constData(), 7);
    const int parity = Number(raw, (p + "Par").constData(), 0);
    const int stop_bits = Number(raw, (p + "StopBits").constData(), 0);
    const bool slave_1 = rules == Port_Rules::Slave_1;
    record.Set_Slot(slot, Baud_Code(baud), slave_1 ? Parity_Code_P2(parity) : Parity_Code_P1(parity),
                    slave_1 ? Stop_Bits_Code_S2(stop_bits) : Stop_Bits_Code_S1(stop_bits));
}

// One device list into one table. Each entry keeps the position it has in
// the list; an entry that holds elements leaves a 0xFF gap and is not
// counted. Entries past the table's 256 places are dropped.
void Load_ID_Table(const Par_Gen_Raw& raw, const char* list_name, Device_Record& record, int table,
                   Device_ID_Tables& tables)
{
    const auto children = raw.List_Children(QLatin1String(list_name));
    if (!children)
        return;
    uint16_t count = 0;
    const int stored = std::min<int>(static_cast<int>(children->size()), ID_Table_Size);
    for (int n = 0; n < stored; ++n) {
        const Par_Gen_List_Child& child = (*children)[n];
        if (child.Holds_Elements)
            continue;
        tables[table * ID_Table_Size + n] = Low_Byte(Parse_Int_Or(child.Text, 255));
        ++count;
    }
    record.Set_U16(Record_Offset::ID_Count + 2 * table, count);
}

void Load_Master_Timeout(const Par_Gen_Raw& raw, Device_Record& record)
{
    record.Set_U32(Record_Offset::Master_Timeout, static_cast<uint32_t>(Number(raw, "Port_Master_TO", 1000)));
}

void Load_Ethernet(const Par_Gen_Raw& raw, Device_Record& record)
{
    static const char* const IP[4] = {"Ethernet_IP1", "Ethernet_IP2", "Ethernet_IP3", "Ethernet_IP4"};
    static const char* const SM[4] = {"Ethernet_SM1", "Ethernet_SM2", "Ethernet_SM3", "Ethernet_SM4"};
    static const char* const GAT[4] = {"Ethernet_GAT1", "Ethernet_GAT2", "Ethernet_GAT3", "Ethernet_GAT4"};
    static const int IP_Default[4] = {192, 168, 0, 10};
    static const int SM_Default[4] = {255, 255, 255, 0};
    static const int GAT_Default[4] = {192, 168, 0, 1};
    const bool gateway_used = raw.Element_Text(QStringLiteral("Ethernet_EN_GAT")) == QStringLiteral("1");
    for (int i = 0; i < 4; ++i) {
        record.Set_U8(Record_Offset::Ethernet_IP + i, Low_Byte(Number(raw, IP[i], IP_Default[i])));
        record.Set_U8(Record_Offset::Ethernet_Mask + i, Low_Byte(Number(raw, SM[i], SM_Default[i])));
        // 255.255.255.255 tells the device that no gateway is used.
        record.Set_U8(Record_Offset::Ethernet_Gateway + i,
                      gateway_used ? Low_Byte(Number(raw, GAT[i], GAT_Default[i])) : 0xFF);
    }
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
    const bool type_2 = raw->Element_Text(QStringLiteral("Device_Type_Type")) == QStringLiteral("2");
    if (type_2) {
        record.Set_U8(Record_Offset::Port_Flags, record.U8(Record_Offset::Port_Flags) | 0x01);
        Load_Slot(*raw, record, 0, "Port_Master_", Port_Rules::Master_Or_Slave_0);
        Load_Master_Timeout(*raw, record);
        Load_Slot(*raw, record, 2, "Port_0_", Port_Rules::Master_Or_Slave_0);
        Load_ID_Table(*raw, "Port_0_Devices", record, 0, tables);
        Load_Slot(*raw, record, 3, "Port_1_", Port_Rules::Slave_1);
        Load_ID_Table(*raw, "Port_1_Devices", record, 1, tables);
    } else {
        Load_Slot(*raw, record, 2, "Port_1_", Port_Rules::Slave_1);
        Load_ID_Table(*raw, "Port_1_Devices", record, 0, tables);
        const bool master_on_rs485 =
            raw->Element_Text(QStringLiteral("Port_Master_Serial")) == QStringLiteral("1");
        if (master_on_rs485)
            record.Set_U8(Record_Offset::Port_Flags, record.U8(Record_Offset::Port_Flags) | 0x01);
        const int master_slot = master_on_rs485 ? 0 : 3;
        Load_Slot(*raw, record, master_slot, "Port_Master_", Port_Rules::Master_Or_Slave_0);
        Load_Master_Timeout(*raw, record);
        Load_Slot(*raw, record, master_slot == 0 ? 3 : 0, "Port_0_", Port_Rules::Master_Or_Slave_0);
        Load_ID_Table(*raw, "Port_0_Devices", record, 1, tables);
    }
    Load_Ethernet(*raw, record);
}
