#include "Decode_Device_Image.h"
#include "Device_Image.h"
#include "Memory_Map.h"
#include <vector>

namespace {

constexpr int Bank_Header_Size = 12;
constexpr int Bank_Parameters_End = 26;

uint32_t Le32(const QByteArray& bytes, int offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[offset + i]);
    return value;
}

int Byte(const QByteArray& bytes, int offset)
{
    return uint8_t(bytes[offset]);
}

// One list position of bank.bin: where it is and how many choices it has.
using E = Par_Gen_Element;

struct Position_Field
{
    E Element;
    int Offset;
};

const Position_Field Bank_Positions[] = {
    {E::Port_0_Baud, 12},          {E::Port_0_Par, 13},         {E::Port_1_Baud, 15},
    {E::Port_1_Par, 16},           {E::Port_Master_Serial, 18}, {E::Port_Master_Baud, 19},
    {E::Port_Master_Par, 20},      {E::Port_0_StopBits, 23},    {E::Port_1_StopBits, 24},
    {E::Port_Master_StopBits, 25},
};

// A stored position; 0xFF is the low byte of "no choice" (-1). Any other
// number outside the list is kept as the device holds it: written into
// ParGen.xml as that number, it builds the same byte again.
int Position_Of(int byte, E element, QStringList& warnings)
{
    if (byte < Par_Gen_Row_Of(element).Choices)
        return byte;
    if (byte == 0xFF)
        return No_Choice;
    warnings << QStringLiteral("%1: %2 is not in its list; kept as %2").arg(Par_Gen_Name(element)).arg(byte);
    return byte;
}

// "Name = value" of one element.
QString Named(E element, const QString& value)
{
    return QStringLiteral("%1 = %2").arg(Par_Gen_Name(element), value);
}

QStringList IDs_Of(const QByteArray& bytes)
{
    QStringList ids;
    for (char c : bytes)
        ids << QString::number(uint8_t(c));
    return ids;
}

Result<> Check_Bank_Shape(const QByteArray& bank)
{
    if (bank.size() < Bank_Header_Size)
        return Fail(
            QStringLiteral("bank.bin: %1 bytes; a parameter table holds at least 12").arg(bank.size()));
    if (Le32(bank, 0) != Bank_Header_Size)
        return Fail(QStringLiteral("bank.bin: not a parameter table (its first offset is %1, not 12)")
                        .arg(Le32(bank, 0)));
    const uint32_t list0 = Le32(bank, 4);
    const uint32_t list1 = Le32(bank, 8);
    if (list0 == Bank_Header_Size && list1 == Bank_Header_Size)
        return bank.size() == Bank_Header_Size
                   ? Result<>()
                   : Fail(QStringLiteral("bank.bin: %1 bytes after a table without parameters")
                              .arg(bank.size() - Bank_Header_Size));
    if (list0 != Bank_Parameters_End)
        return Fail(QStringLiteral("bank.bin: the first ID list starts at %1, not 26").arg(list0));
    if (list1 < list0 || list1 > uint32_t(bank.size()))
        return Fail(
            QStringLiteral("bank.bin: the second ID list starts at %1, outside the %2 bytes of the file")
                .arg(list1)
                .arg(bank.size()));
    return {};
}

void Decode_Bank(const QByteArray& bank, Decoded_Configuration& out)
{
    Par_Gen_Values& v = out.Values;
    for (const Position_Field& f : Bank_Positions)
        *v.Position(f.Element) = Position_Of(Byte(bank, f.Offset), f.Element, out.Warnings);
    v.Port_Master_TO = QString::number(Byte(bank, 21) | Byte(bank, 22) << 8);
    const int list1 = int(Le32(bank, 8));
    v.Port_0_Devices = IDs_Of(bank.mid(Bank_Parameters_End, list1 - Bank_Parameters_End));
    v.Port_1_Devices = IDs_Of(bank.mid(list1));
    if (Byte(bank, 14) != v.Port_0_Devices.size() || Byte(bank, 17) != v.Port_1_Devices.size())
        out.Warnings << QStringLiteral(
                            "bank.bin: the ID counts (%1, %2) differ from the IDs it holds (%3, %4)")
                            .arg(Byte(bank, 14))
                            .arg(Byte(bank, 17))
                            .arg(v.Port_0_Devices.size())
                            .arg(v.Port_1_Devices.size());
}

// Where the three ports of a configuration sit in the record.
struct Slot_Mapping
{
    int Device_Type;
    int Master_Serial; // -1: the record does not say
    int Master_Slot;
    int Slave_0_Slot, Slave_0_Table;
    int Slave_1_Slot, Slave_1_Table;
};

constexpr Slot_Mapping Master_On_RS232{1, 0, 3, 0, 1, 2, 0};
constexpr Slot_Mapping Type_2{2, -1, 0, 2, 0, 3, 1};
constexpr Slot_Mapping Master_On_RS485{1, 1, 0, 3, 1, 2, 0};

int Baud_Position(uint32_t rate, QStringList& warnings)
{
    for (int p = 0; p < Baud_Count; ++p)
        if (Baud_Code(p) == rate)
            return p;
    warnings << QStringLiteral("bankK1.bin: baud rate %1 is not in the list; taken as 115200").arg(rate);
    return Baud_Count - 1;
}

int Code_Position(int code, const int (&codes)[3], int count, const char* what, QStringList& warnings)
{
    for (int p = 0; p < count; ++p)
        if (codes[p] == code)
            return p;
    warnings << QStringLiteral("bankK1.bin: %1 code %2 is unknown; taken as no choice")
                    .arg(QLatin1String(what))
                    .arg(code);
    return No_Choice;
}

struct Port_Fields
{
    int Par_Gen_Values::*Baud;
    int Par_Gen_Values::*Par;
    int Par_Gen_Values::*Stop_Bits;
};

void Decode_Slot(const QByteArray& record, int slot, Port_Fields port, Decoded_Configuration& out)
{
    static const int Parity_Codes[3] = {0, 2, 1};
    static const int Stop_Codes[3] = {0, 2, -1};
    Par_Gen_Values& v = out.Values;
    v.*port.Baud = Baud_Position(Le32(record, Record_Offset::Slot_Baud + 4 * slot), out.Warnings);
    v.*port.Par = Code_Position(Byte(record, Record_Offset::Slot_Parity + slot), Parity_Codes, Parity_Count,
                                "parity", out.Warnings);
    v.*port.Stop_Bits = Code_Position(Byte(record, Record_Offset::Slot_Stop_Bits + slot), Stop_Codes,
                                      Stop_Bits_Count, "stop-bit", out.Warnings);
}

QStringList Table_IDs(const QByteArray& record, const QByteArray& tables, int table)
{
    const int at = Record_Offset::ID_Count + 2 * table;
    const int count = qMin<int>(Byte(record, at) | Byte(record, at + 1) << 8, Memory_Map::ID_Table_Size);
    return tables.isEmpty() ? QStringList() : IDs_Of(tables.mid(Memory_Map::ID_Table_Size * table, count));
}

void Decode_Ports_From_Record(const Image_Bytes& image, const Slot_Mapping& m, Decoded_Configuration& out)
{
    Par_Gen_Values& v = out.Values;
    using P = Par_Gen_Values;
    Decode_Slot(image.Record_Image, m.Master_Slot,
                {&P::Port_Master_Baud, &P::Port_Master_Par, &P::Port_Master_StopBits}, out);
    Decode_Slot(image.Record_Image, m.Slave_0_Slot, {&P::Port_0_Baud, &P::Port_0_Par, &P::Port_0_StopBits},
                out);
    Decode_Slot(image.Record_Image, m.Slave_1_Slot, {&P::Port_1_Baud, &P::Port_1_Par, &P::Port_1_StopBits},
                out);
    v.Port_0_Devices = Table_IDs(image.Record_Image, image.ID_Tables, m.Slave_0_Table);
    v.Port_1_Devices = Table_IDs(image.Record_Image, image.ID_Tables, m.Slave_1_Table);
    if (m.Master_Serial >= 0)
        v.Port_Master_Serial = m.Master_Serial;
}

Result<> Check_Record_Shape(const Image_Bytes& image)
{
    const QByteArray& record = image.Record_Image;
    if (record.size() != Memory_Map::Record_Size)
        return Fail(QStringLiteral("bankK1.bin: %1 bytes; the record holds %2")
                        .arg(record.size())
                        .arg(Memory_Map::Record_Size));
    const uint32_t sum = Memory_Map::Byte_Sum(record.constData(), Record_Offset::Record_Checksum);
    if (sum != Le32(record, Record_Offset::Record_Checksum))
        return Fail(
            QStringLiteral("bankK1.bin: the checksum %1 does not match the bytes (%2): the record is damaged")
                .arg(Le32(record, Record_Offset::Record_Checksum))
                .arg(sum));
    if (!image.ID_Tables.isEmpty() && image.ID_Tables.size() != Memory_Map::ID_Tables_Size)
        return Fail(QStringLiteral("bankK2.bin: %1 bytes; the ID tables hold %2")
                        .arg(image.ID_Tables.size())
                        .arg(Memory_Map::ID_Tables_Size));
    return {};
}

void Decode_Record_Network(const QByteArray& record, Decoded_Configuration& out)
{
    Par_Gen_Values& v = out.Values;
    for (int i = 0; i < 4; ++i) {
        v.Ethernet_IP[size_t(i)] = QString::number(Byte(record, Record_Offset::Ethernet_IP + i));
        v.Ethernet_SM[size_t(i)] = QString::number(Byte(record, Record_Offset::Ethernet_Mask + i));
    }
    // 255.255.255.255 is how the record says that no gateway is used.
    v.Ethernet_EN_GAT = Le32(record, Record_Offset::Ethernet_Gateway) != 0xFFFFFFFFu;
    if (v.Ethernet_EN_GAT)
        for (int i = 0; i < 4; ++i)
            v.Ethernet_GAT[size_t(i)] = QString::number(Byte(record, Record_Offset::Ethernet_Gateway + i));
    v.Port_Master_TO = QString::number(int32_t(Le32(record, Record_Offset::Master_Timeout)));
}

QStringList Not_Held_Ethernet(const Par_Gen_Values& v, bool addresses)
{
    QStringList names;
    const auto add_four = [&](E first) {
        for (int i = 0; i < 4; ++i)
            names << Named(Par_Gen_Next(first, i), *v.Text(Par_Gen_Next(first, i)));
    };
    if (addresses) {
        add_four(E::Ethernet_IP1);
        add_four(E::Ethernet_SM1);
    }
    add_four(E::Ethernet_GAT1);
    if (addresses)
        names << Named(E::Ethernet_EN_GAT, QStringLiteral("0"));
    return names;
}

// The first byte where a rebuilt file differs from the given one.
QStringList Differences(const Image_Bytes& rebuilt, const Image_Bytes& given)
{
    QStringList out;
    const auto compare = [&out](const char* name, const QByteArray& again, const QByteArray& was) {
        if (was.isEmpty() || again == was)
            return;
        int at = 0;
        while (at < again.size() && at < was.size() && again[at] == was[at])
            ++at;
        out << QStringLiteral("%1 built again differs from offset %2").arg(QLatin1String(name)).arg(at);
    };
    compare("bank.bin", rebuilt.Bank_Table, given.Bank_Table);
    compare("bankK1.bin", rebuilt.Record_Image, given.Record_Image);
    compare("bankK2.bin", rebuilt.ID_Tables, given.ID_Tables);
    return out;
}

// The device types the record allows, most likely first: bit 0 of
// Port_Flags clear means the master is on RS232 (types 0 and 1 build the
// same record); set means type 2, or type 1 with the master on RS485.
std::vector<Slot_Mapping> Candidates(const Image_Bytes& image, const Par_Gen_Values& from_bank)
{
    if (image.Record_Image.isEmpty())
        return {{0, -1, 0, 0, 0, 0, 0}};
    if ((Byte(image.Record_Image, Record_Offset::Port_Flags) & 1) == 0)
        return {Master_On_RS232};
    if (!image.Bank_Table.isEmpty() && from_bank.Port_Master_Serial != 1)
        return {Type_2};
    return image.Bank_Table.isEmpty() ? std::vector<Slot_Mapping>{Type_2, Master_On_RS485}
                                      : std::vector<Slot_Mapping>{Master_On_RS485, Type_2};
}

Decoded_Configuration Decode_With(const Image_Bytes& image, const Slot_Mapping& m)
{
    Decoded_Configuration out;
    out.Values = Par_Gen_Missing_File_Defaults();
    out.Values.Device_Type_Type = m.Device_Type;
    if (!image.Bank_Table.isEmpty())
        Decode_Bank(image.Bank_Table, out);
    if (image.Record_Image.isEmpty()) {
        out.Not_Held << Named(
            E::Device_Type_Type,
            QStringLiteral("0 (bank.bin is the image of the variant without Ethernet port)"))
                     << Not_Held_Ethernet(out.Values, true);
        return out;
    }
    if (image.Bank_Table.isEmpty())
        Decode_Ports_From_Record(image, m, out);
    Decode_Record_Network(image.Record_Image, out);
    if (!out.Values.Ethernet_EN_GAT)
        out.Not_Held << Not_Held_Ethernet(out.Values, false);
    if (image.Bank_Table.isEmpty() && m.Master_Serial < 0)
        out.Not_Held << Named(E::Port_Master_Serial, QString::number(out.Values.Port_Master_Serial));
    return out;
}

Image_Bytes Rebuild(const Decoded_Configuration& decoded, const Image_Bytes& given)
{
    Image_Bytes again =
        decoded.Without_Par_Gen ? Build_Image_Without_Par_Gen() : Build_Image_Of_Values(decoded.Values);
    if (given.ID_Tables.isEmpty())
        again.ID_Tables.clear();
    return again;
}

} // namespace

Result<int> Bank_Table_Length(const QByteArray& section)
{
    const Result<> header = Check_Bank_Shape(section.left(Bank_Header_Size));
    if (!header && section.size() < Bank_Header_Size)
        return Fail(header.Error_Message());
    if (Le32(section, 0) != Bank_Header_Size)
        return Fail(
            QStringLiteral("not a parameter table (its first offset is %1, not 12)").arg(Le32(section, 0)));
    if (Le32(section, 4) == Bank_Header_Size && Le32(section, 8) == Bank_Header_Size)
        return Bank_Header_Size;
    if (section.size() < Bank_Parameters_End || Le32(section, 8) > uint32_t(section.size()))
        return Fail(QStringLiteral("not a parameter table (its ID lists lie outside the %1 bytes)")
                        .arg(section.size()));
    const int length = int(Le32(section, 8)) + Byte(section, 17);
    const Result<> shape = Check_Bank_Shape(section.left(length));
    if (!shape)
        return Fail(shape.Error_Message());
    if (length > section.size())
        return Fail(QStringLiteral("the parameter table needs %1 bytes, only %2 were read")
                        .arg(length)
                        .arg(section.size()));
    return length;
}

Result<Decoded_Configuration> Decode_Device_Image(const Image_Bytes& image)
{
    if (image.Bank_Table.isEmpty() && image.Record_Image.isEmpty())
        return Fail(
            image.ID_Tables.isEmpty()
                ? QStringLiteral("nothing to decode: give bank.bin or bankK1.bin")
                : QStringLiteral("bankK2.bin alone cannot be decoded: its ID counts are in bankK1.bin"));
    if (!image.Bank_Table.isEmpty()) {
        if (const Result<> shape = Check_Bank_Shape(image.Bank_Table); !shape)
            return Fail(shape.Error_Message());
    }
    if (!image.Record_Image.isEmpty()) {
        if (const Result<> shape = Check_Record_Shape(image); !shape)
            return Fail(shape.Error_Message());
    }
    if (image.Bank_Table.size() == Bank_Header_Size) {
        Decoded_Configuration empty;
        empty.Values = Par_Gen_Missing_File_Defaults();
        empty.Without_Par_Gen = true;
        empty.Warnings << Differences(Rebuild(empty, image), image);
        return empty;
    }
    Decoded_Configuration from_bank;
    if (!image.Bank_Table.isEmpty())
        Decode_Bank(image.Bank_Table, from_bank);
    const std::vector<Slot_Mapping> candidates = Candidates(image, from_bank.Values);
    Decoded_Configuration first;
    for (size_t i = 0; i < candidates.size(); ++i) {
        Decoded_Configuration decoded = Decode_With(image, candidates[i]);
        const QStringList differences = Differences(Rebuild(decoded, image), image);
        if (differences.isEmpty())
            return decoded;
        if (i == 0) {
            first = decoded;
            first.Warnings << differences;
        }
    }
    return first;
}
