// The configuration record: defaults, conversions, slot mapping and ID tables.
#include "Device_Image.h"
#include "Load_Record_Parameters.h"
#include <gtest/gtest.h>

namespace {

// Takes hex text, so an expected value reads like a memory dump. QByteArray::fromHex skips
// characters that are not hex digits instead of failing, so a mistyped digit shortens the array.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(Device_Record, Defaults_Are_Every_Byte_Of_The_Table)
{
    Device_Record record;
    for (int i = 0; i < Memory_Map::Record_Size; ++i)
        record.Set_U8(i, 0x5A); // nothing of an earlier build may survive
    Set_Record_Defaults(record);

    // Whatever the replacements below do not touch must come out as zero, so a stray default
    // anywhere in the record shows up too.
    QByteArray expected(Memory_Map::Record_Size, '\0');
    // Numbers lie little-endian in the record: 90 D0 03 00 is 0x0003D090 = 250000, and 80 25 00 00
    // further down is 0x2580 = 9600. Each replacement has the length of the bytes it puts in,
    // which keeps the array at Record_Size.
    expected.replace(0x000, 4, Hex("90D00300"));
    expected.replace(0x004, 4, Hex("90D00300"));
    expected.replace(0x00C, 4, Hex("80250000"));
    expected.replace(0x028, 12, Hex("C0A802CDFFFFFF00FFFFFFFF"));
    expected.replace(0x034, 6, Hex("102711271127"));
    expected.replace(0x1B4, 8, Hex("0808080808080808"));
    // Compared as spaced hex text, so a failure prints readable bytes.
    EXPECT_EQ(record.To_Bytes().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

// The number can be checked by hand. The default bytes of the test above add up to 710 + 165 +
// 2352 + 167 + 64 = 3458, and the eight bytes at 0x690 add 8 + 1 + 8 = 17, which makes 3475 =
// 0x0D93, stored as 93 0D 00 00.
TEST(Device_Record, Build_Without_Par_Gen_Has_Checksum_3475)
{
    Image_Builder builder;
    // A null document means that no parameters are loaded on top of the defaults.
    builder.Build_Record_Image(nullptr);
    const QByteArray image = builder.Record_Image();
    ASSERT_EQ(image.size(), Memory_Map::Record_Size);
    EXPECT_EQ(image.mid(0x7FC, 4), Hex("930D0000"));
    EXPECT_EQ(image.mid(0x690, 8), Hex("0000080000010800"));
    // Stays 0 here, whereas a loaded document that lacks the time-out element gives 1000 (see the
    // case time_out_missing).
    EXPECT_EQ(builder.Record().U32(Record_Offset::Master_Timeout), 0u);
    // Even without a document the ID tables are filled with FF, the value that marks an unused
    // entry.
    EXPECT_EQ(builder.ID_Tables(), QByteArray(512, '\xFF'));
}

// The two FF bytes sit on the first byte and on the last one before the checksum field, so a sum
// that starts late or ends early misses 255. Counting the checksum field itself would add another
// 4 * 255 = 1020 to the expected 510.
TEST(Device_Record, Checksum_Is_A_Plain_Byte_Sum_Of_All_But_Itself)
{
    Device_Record record;
    record.Set_U8(0, 0xFF);
    record.Set_U8(0x7FB, 0xFF);
    record.Set_U32(Record_Offset::Record_Checksum, 0xFFFFFFFF);
    EXPECT_EQ(record.Checksum(), 510u);
}

struct Code_Case
{
    // Picks the conversion in the test below. The digit in P1, P2, S1 and S2 stands for the last
    // argument of the parity and stop-bit functions: 1 passes false, 2 passes true.
    const char* Rule;
    int Number;
    int Code;
};

TEST(Record_Conversions, Codes_For_Stored_Numbers)
{
    // The large numbers separate the two variants. P2 looks at the low byte: 258 = 0x102 is coded
    // like 2 and 513 = 0x201 like 1, while P1 turns 258 into 2, not into the 1 it gives for a
    // plain 2. Likewise 256 has a low byte of 0 and gives 0 under S2, but 2 under S1. Baud numbers
    // 9 and -1 lie outside the table and give 115200.
    const Code_Case cases[] = {
        {"baud", 0, 1200}, {"baud", 3, 9600}, {"baud", 7, 115200}, {"baud", 9, 115200}, {"baud", -1, 115200},
        {"P1", 0, 0},      {"P1", 1, 2},      {"P1", 2, 1},        {"P1", 258, 2},      {"P1", -1, 0xFF},
        {"P2", 0, 0},      {"P2", 1, 2},      {"P2", 2, 1},        {"P2", 258, 1},      {"P2", 513, 2},
        {"S1", 0, 0},      {"S1", 1, 2},      {"S1", -1, 0xFF},    {"S1", 300, 2},      {"S1", 256, 2},
        {"S2", 0, 0},      {"S2", 1, 2},      {"S2", -1, 2},       {"S2", 300, 2},      {"S2", 256, 0},
    };
    for (const Code_Case& c : cases) {
        // Made a std::string so that == compares the text; on the bare pointers it would compare
        // addresses.
        const std::string rule = c.Rule;
        // A rule that matches none of the names falls through to S2, so a new name needs a branch
        // of its own.
        const int code = rule == "baud" ? static_cast<int>(Baud_Code(c.Number))
                         : rule == "P1" ? Parity_Code(c.Number, false)
                         : rule == "P2" ? Parity_Code(c.Number, true)
                         : rule == "S1" ? Stop_Bits_Code(c.Number, false)
                                        : Stop_Bits_Code(c.Number, true);
        EXPECT_EQ(code, c.Code) << c.Rule << " " << c.Number;
    }
}

// Loads a document given as the children of its root.
struct Loaded
{
    Device_Record Record;
    Device_ID_Tables Tables{};
};

// A parse error is reported but does not end the test: the load then runs on an empty Par_Gen_Raw,
// and the checks that follow may fail as well. Look at the first failure.
Loaded Load(const QByteArray& children)
{
    const Result<Par_Gen_Raw> read = Parse_Par_Gen_Raw("<Par_Gen>" + children + "</Par_Gen>", "test");
    EXPECT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
    const Par_Gen_Raw raw = read.Value_Or(Par_Gen_Raw());
    Loaded loaded;
    // The defaults come first because the load writes on top of them; values the document does not
    // set are then checked against the defaults and not against zeros.
    Set_Record_Defaults(loaded.Record);
    loaded.Tables.fill(0x00); // the load must reset them itself
    Load_Record_Parameters(&raw, loaded.Record, loaded.Tables);
    return loaded;
}

// Two overloads are needed because the getters differ in return type: the baud rate is a uint32_t,
// parity and stop bits are uint8_t. The type of the member pointer picks the overload, and both
// give ints so that the expected lists look alike.
std::vector<int> Slots(const Device_Record& r, uint32_t (Device_Record::*get)(int) const)
{
    std::vector<int> out;
    for (int s = 0; s < Slot_Count; ++s)
        out.push_back(static_cast<int>((r.*get)(s)));
    return out;
}

std::vector<int> Slots(const Device_Record& r, uint8_t (Device_Record::*get)(int) const)
{
    std::vector<int> out;
    for (int s = 0; s < Slot_Count; ++s)
        out.push_back((r.*get)(s));
    return out;
}

// The tables lie one after the other in a flat array, so table 1 starts ID_Table_Size bytes in.
// The length is not checked here; the caller must stay within the array.
QByteArray Table(const Loaded& l, int table, int length)
{
    return QByteArray(reinterpret_cast<const char*>(l.Tables.data()) + table * Memory_Map::ID_Table_Size,
                      length);
}

// The three ports have different baud numbers, 3, 4 and 7, which become 9600, 19200 and 115200. A
// port that lands on the wrong slot is thus seen at once. The device lists differ in length for
// the same reason.
const QByteArray Example_Ports =
    "<Port_Master_Baud>3</Port_Master_Baud><Port_Master_Par>1</Port_Master_Par>"
    "<Port_Master_StopBits>0</Port_Master_StopBits>"
    "<Port_0_Baud>4</Port_0_Baud><Port_0_Par>0</Port_0_Par><Port_0_StopBits>0</Port_0_StopBits>"
    "<Port_0_Devices><Device>3</Device><Device>17</Device></Port_0_Devices>"
    "<Port_1_Baud>7</Port_1_Baud><Port_1_Par>2</Port_1_Par><Port_1_StopBits>1</Port_1_StopBits>"
    "<Port_1_Devices><Device>5</Device></Port_1_Devices>";

// Type 2 puts the master on slot 0, port 0 on slot 2 and port 1 on slot 3. The lists go with the
// slots: port 0's devices 3 and 17 become 03 11 in table 0, followed by the FF filler.
TEST(Load_Record_Parameters, Device_Type_2_Maps_Master_Slot_0)
{
    const Loaded l = Load("<Device_Type_Type>2</Device_Type_Type>" + Example_Ports);
    EXPECT_EQ(Slots(l.Record, &Device_Record::Slot_Baud), (std::vector<int>{9600, 0, 19200, 115200, 0, 0}));
    EXPECT_EQ(Slots(l.Record, &Device_Record::Slot_Parity), (std::vector<int>{2, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Slots(l.Record, &Device_Record::Slot_Stop_Bits), (std::vector<int>{0, 0, 0, 2, 0, 0}));
    EXPECT_EQ(l.Record.U8(Record_Offset::Port_Flags), 1);
    EXPECT_EQ(Table(l, 0, 3), Hex("0311FF"));
    EXPECT_EQ(Table(l, 1, 2), Hex("05FF"));
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count), 2);
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count + 2), 1);
}

// Here port 1 takes slot 2 and port 0 slot 0, so the tables change places as well: table 0 holds
// the list of the port on slot 2, just as it does for type 2.
TEST(Load_Record_Parameters, Device_Type_1_Master_On_RS232_Maps_Master_Slot_3)
{
    const Loaded l = Load("<Device_Type_Type>1</Device_Type_Type><Port_Master_Serial>0</Port_Master_Serial>"
                          + Example_Ports);
    EXPECT_EQ(Slots(l.Record, &Device_Record::Slot_Baud), (std::vector<int>{19200, 0, 115200, 9600, 0, 0}));
    EXPECT_EQ(Slots(l.Record, &Device_Record::Slot_Parity), (std::vector<int>{0, 0, 1, 2, 0, 0}));
    EXPECT_EQ(Slots(l.Record, &Device_Record::Slot_Stop_Bits), (std::vector<int>{0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(l.Record.U8(Record_Offset::Port_Flags), 0);
    EXPECT_EQ(Table(l, 0, 2), Hex("05FF"));
    EXPECT_EQ(Table(l, 1, 3), Hex("0311FF"));
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count), 1);
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count + 2), 2);
}

TEST(Load_Record_Parameters, Master_Serial_Exactly_1_Puts_Master_On_Slot_0)
{
    const Loaded rs485 = Load("<Port_Master_Serial>1</Port_Master_Serial>" + Example_Ports);
    EXPECT_EQ(rs485.Record.U8(Record_Offset::Port_Flags), 1);
    EXPECT_EQ(Slots(rs485.Record, &Device_Record::Slot_Baud),
              (std::vector<int>{9600, 0, 115200, 19200, 0, 0}));
    // The setting is compared as text. "01" and " 1" could be read as the number 1, yet they must
    // leave the master on slot 3.
    for (const char* other : {"01", " 1", "x"}) {
        const Loaded l =
            Load(QByteArray("<Port_Master_Serial>") + other + "</Port_Master_Serial>" + Example_Ports);
        EXPECT_EQ(l.Record.U8(Record_Offset::Port_Flags), 0) << other;
        EXPECT_EQ(l.Record.Slot_Baud(3), 9600u) << other;
    }
}

TEST(Load_Record_Parameters, Device_Type_Text_Must_Be_Exactly_2)
{
    // These spellings could pass for 2 in a number parser. As text they differ from it, so the
    // slots fall back to those of a document without a type.
    for (const char* type : {" 2", "02", "2 ", "+2"}) {
        const Loaded l =
            Load(QByteArray("<Device_Type_Type>") + type + "</Device_Type_Type>" + Example_Ports);
        EXPECT_EQ(l.Record.U8(Record_Offset::Port_Flags), 0) << type;
        EXPECT_EQ(l.Record.Slot_Baud(3), 9600u) << type; // master on RS232, not type 2's slot 0
    }
}

struct Element_Case
{
    const char* Name;
    const char* Children;
    int Offset;
    // Signed, so a U32 field of all ones is expected as -1.
    int Expected;
};

TEST(Load_Record_Parameters, Element_Conversions)
{
    // Without Device_Type_Type: slave 1 on slot 2, master (RS232) on slot 3, slave 0 on slot 0.
    const Element_Case cases[] = {
        {"slave0_baud_9", "<Port_0_Baud>9</Port_0_Baud>", Record_Offset::Slot_Baud, 115200},
        {"slave0_baud_x", "<Port_0_Baud>x</Port_0_Baud>", Record_Offset::Slot_Baud, 115200},
        {"slave0_baud_missing", "", Record_Offset::Slot_Baud, 115200},
        {"slave0_baud_0", "<Port_0_Baud>0</Port_0_Baud>", Record_Offset::Slot_Baud, 1200},
        {"slave1_stop_1_S2", "<Port_1_StopBits>1</Port_1_StopBits>", Record_Offset::Slot_Stop_Bits + 2, 2},
        {"slave1_stop_-1_S2", "<Port_1_StopBits>-1</Port_1_StopBits>", Record_Offset::Slot_Stop_Bits + 2, 2},
        {"slave1_stop_300_S2", "<Port_1_StopBits>300</Port_1_StopBits>", Record_Offset::Slot_Stop_Bits + 2,
         2},
        {"slave0_stop_-1_S1", "<Port_0_StopBits>-1</Port_0_StopBits>", Record_Offset::Slot_Stop_Bits, 0xFF},
        {"slave0_stop_300_S1", "<Port_0_StopBits>300</Port_0_StopBits>", Record_Offset::Slot_Stop_Bits, 2},
        {"master_stop_1_S1", "<Port_Master_StopBits>1</Port_Master_StopBits>",
         Record_Offset::Slot_Stop_Bits + 3, 2},
        {"master_par_258_P1", "<Port_Master_Par>258</Port_Master_Par>", Record_Offset::Slot_Parity + 3, 2},
        {"slave1_par_258_P2", "<Port_1_Par>258</Port_1_Par>", Record_Offset::Slot_Parity + 2, 1},
        {"time_out_missing", "", Record_Offset::Master_Timeout, 1000},
        {"time_out_65000", "<Port_Master_TO>65000</Port_Master_TO>", Record_Offset::Master_Timeout, 65000},
        {"time_out_not_a_number", "<Port_Master_TO>6 5</Port_Master_TO>", Record_Offset::Master_Timeout,
         1000},
        {"ip_defaults", "", Record_Offset::Ethernet_IP, 0x0A00A8C0},
        {"ip_low_bytes", "<Ethernet_IP1>266</Ethernet_IP1><Ethernet_IP4>-1</Ethernet_IP4>",
         Record_Offset::Ethernet_IP, static_cast<int>(0xFF00A80Au)},
        {"mask_defaults", "", Record_Offset::Ethernet_Mask, 0x00FFFFFF},
        {"gateway_missing_flag", "<Ethernet_GAT1>10</Ethernet_GAT1>", Record_Offset::Ethernet_Gateway, -1},
        {"gateway_flag_0", "<Ethernet_EN_GAT>0</Ethernet_EN_GAT>", Record_Offset::Ethernet_Gateway, -1},
        {"gateway_flag_yes", "<Ethernet_EN_GAT>yes</Ethernet_EN_GAT>", Record_Offset::Ethernet_Gateway, -1},
        {"gateway_flag_1_defaults", "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>", Record_Offset::Ethernet_Gateway,
         0x0100A8C0},
        {"gateway_flag_1_stored",
         "<Ethernet_EN_GAT>1</Ethernet_EN_GAT><Ethernet_GAT1>10</Ethernet_GAT1><Ethernet_GAT4>254</"
         "Ethernet_GAT4>",
         Record_Offset::Ethernet_Gateway, static_cast<int>(0xFE00A80Au)},
    };
    for (const Element_Case& c : cases) {
        // A fresh load for each case keeps one element's effect out of the next. In ip_low_bytes,
        // 266 = 0x10A keeps its low byte 0A and -1 becomes FF, while the absent middle parts stay
        // 168 and 0: bytes 0A A8 00 FF, read as 0xFF00A80A.
        const Loaded l = Load(c.Children);
        // Parity and stop bits take one byte per slot. Reading them as U32 would mix in the
        // neighbouring slots, so the width is chosen by where the offset lies.
        const bool byte_field =
            c.Offset >= Record_Offset::Slot_Parity && c.Offset < Record_Offset::Slot_Data_Bits;
        const int got = byte_field ? l.Record.U8(c.Offset) : static_cast<int>(l.Record.U32(c.Offset));
        EXPECT_EQ(got, c.Expected) << c.Name;
    }
}

TEST(Load_Record_Parameters, Device_Lists_Keep_Positions)
{
    const Loaded l = Load(
        "<Device_Type_Type>2</Device_Type_Type>"
        "<Port_0_Devices><Device>3</Device><Device><x>9</x></Device><Other>abc</Other><Device>300</Device>"
        "<Device/></Port_0_Devices><Port_1_Devices/>");
    // The five children keep their places: 3, the nested one as FF, "abc" as FF, 300 = 0x12C cut
    // to 2C, and the empty one as FF. The sixth byte is filler.
    EXPECT_EQ(Table(l, 0, 6), Hex("03FFFF2CFFFF"));
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count),
              4); // "abc" and the empty entry count, the nested one not
    EXPECT_EQ(Table(l, 1, Memory_Map::ID_Table_Size), QByteArray(Memory_Map::ID_Table_Size, '\xFF'));
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count + 2), 0);
}

TEST(Load_Record_Parameters, Lists_Longer_Than_A_Table_Keep_The_First_256)
{
    QByteArray list;
    // A period of 251 does not divide 256, so the values do not line up with the table size:
    // position 255 must hold 255 % 251 = 4, and a list that wrapped round would put 5 at position
    // 0.
    for (int i = 0; i < 3000; ++i)
        list += "<Device>" + QByteArray::number(i % 251) + "</Device>";
    const Loaded l = Load("<Device_Type_Type>2</Device_Type_Type><Port_0_Devices>" + list
                          + "</Port_0_Devices><Port_1_Devices><Device>5</Device></Port_1_Devices>");
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count), 256);
    EXPECT_EQ(l.Tables[250], 250);
    EXPECT_EQ(l.Tables[255], 4);
    // Entry 256 of the long list is 256 % 251 = 5 too, so the FF behind it is what tells port 1's
    // own list from an overrun, which would have 6 there.
    EXPECT_EQ(Table(l, 1, 2), Hex("05FF")); // the second table is not overrun
    EXPECT_EQ(l.Record.U16(Record_Offset::ID_Count + 2), 1);
}

} // namespace
