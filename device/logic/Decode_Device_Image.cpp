/*
 * Reads a device image back into parameter values and tests the result by building the image
 * again. The files' shapes are checked first, because the helpers that read single numbers test no
 * bounds. The record does not always settle the device type, so one or two slot mappings are tried
 * in order of likelihood, each decoded into a fresh configuration, rebuilt and compared with the
 * given files. The first mapping without a difference wins; otherwise the likeliest one is
 * returned with its differences as warnings. When the parameter table is given, the port settings
 * come from it and the record supplies the network values and the master time-out.
 */
#include "Decode_Device_Image.h"
#include "Device_Image.h"
#include "Little_Endian.h"
#include <vector>

namespace {

using E = Par_Gen_Element;
using Bank_Layout::Header_Size;
using Bank_Layout::Parameters_End;

// The offset is not checked here: a shape check must have run before, or the caller must have
// tested the size itself as Bank_Table_Length does.
uint32_t U32(const QByteArray& bytes, int offset)
{
    return Get_LE32(bytes.constData() + offset);
}

int U16(const QByteArray& bytes, int offset)
{
    return Get_LE16(bytes.constData() + offset);
}

// The cast keeps a stored 200 from being read as -56 where char is signed.
int Byte(const QByteArray& bytes, int offset)
{
    return uint8_t(bytes[offset]);
}

const QString Bank_Name = Image_File_Name(Bank_Table_File);
const QString Record_Name = Image_File_Name(Record_Image_File);
const QString Tables_Name = Image_File_Name(ID_Tables_File);

// A stored position; 0xFF is the low byte of "no choice" (-1). Any other
// number outside the list is kept as the device holds it: written into
// ParGen.xml as that number, it builds the same byte again.
int Position_Of(int byte, E element, QStringList& warnings)
{
    // With a list of 5 choices, 4 is returned as a position, 255 becomes No_Choice, and 9 stays 9
    // with a warning.
    if (byte < Par_Gen_Choice_Count(element))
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

// One ID per byte, read unsigned; an empty range gives an empty list.
QStringList IDs_Of(const QByteArray& bytes)
{
    QStringList ids;
    for (char c : bytes)
        ids << QString::number(uint8_t(c));
    return ids;
}

// Decode_Bank reads at the stored offsets without testing them, so a table has to pass here first.
// The header size is tested before anything else because the three offsets are read from it.
Result<> Check_Bank_Shape(const QByteArray& bank)
{
    using namespace Bank_Layout;
    if (bank.size() < Header_Size)
        return Fail(QStringLiteral("%1: %2 bytes; a parameter table holds at least %3")
                        .arg(Bank_Name)
                        .arg(bank.size())
                        .arg(Header_Size));
    if (U32(bank, Parameters_At) != Header_Size)
        return Fail(QStringLiteral("%1: not a parameter table (its first offset is %2, not %3)")
                        .arg(Bank_Name)
                        .arg(U32(bank, Parameters_At))
                        .arg(Header_Size));
    // Both lists starting right behind the header is the mark of a table without parameters, and
    // such a table must end there: 12 bytes exactly.
    const uint32_t list0 = U32(bank, List_0_At);
    const uint32_t list1 = U32(bank, List_1_At);
    if (list0 == Header_Size && list1 == Header_Size)
        return bank.size() == Header_Size
                   ? Result<>()
                   : Fail(QStringLiteral("%1: %2 bytes after a table without parameters")
                              .arg(Bank_Name)
                              .arg(bank.size() - Header_Size));
    // With parameters, the first list starts at 26, directly behind the fixed block.
    if (list0 != Parameters_End)
        return Fail(QStringLiteral("%1: the first ID list starts at %2, not %3")
                        .arg(Bank_Name)
                        .arg(list0)
                        .arg(Parameters_End));
    // Either bound may be met exactly, which means an empty list. Three and two IDs give list1 =
    // 29 in a file of 31 bytes. Passing this test also means that the file reaches at least to
    // Parameters_End, so the reads of the fields stay inside it.
    if (list1 < list0 || list1 > uint32_t(bank.size()))
        return Fail(QStringLiteral("%1: the second ID list starts at %2, outside the %3 bytes of the file")
                        .arg(Bank_Name)
                        .arg(list1)
                        .arg(bank.size()));
    return {};
}

// The parameter block by the layout's fields; the ID lists by the
// offsets, which always give the true starts, with a warning where the
// count bytes disagree.
void Decode_Bank(const QByteArray& bank, Decoded_Configuration& out)
{
    Par_Gen_Values& v = out.Values;
    for (const Bank_Field& field : Bank_Fields) {
        // A field's element is either a list position or a text; one for which both lookups give
        // null is skipped here. The ID counts are read separately below.
        if (int* position = v.Position(field.Element))
            *position = Position_Of(Byte(bank, field.Offset), field.Element, out.Warnings);
        else if (QString* text = v.Text(field.Element))
            *text = QString::number(field.Size == 2 ? U16(bank, field.Offset) : Byte(bank, field.Offset));
    }
    // The first list ends where the second starts, and the second runs to the end of the file, so
    // bytes behind the table would be taken as IDs. The cast cannot overflow, since the offset was
    // checked against the file size.
    const int list1 = int(U32(bank, Bank_Layout::List_1_At));
    v.Port_0_Devices = IDs_Of(bank.mid(Parameters_End, list1 - Parameters_End));
    v.Port_1_Devices = IDs_Of(bank.mid(list1));
    // The counts can differ in an image the builder made itself: it counts a list entry that holds
    // elements but writes no byte for it.
    const int count0 = Byte(bank, Bank_Field_Of(E::Port_0_Devices).Offset);
    const int count1 = Byte(bank, Bank_Field_Of(E::Port_1_Devices).Offset);
    if (count0 != v.Port_0_Devices.size() || count1 != v.Port_1_Devices.size())
        out.Warnings << QStringLiteral("%1: the ID counts (%2, %3) differ from the IDs it holds (%4, %5)")
                            .arg(Bank_Name)
                            .arg(count0)
                            .arg(count1)
                            .arg(v.Port_0_Devices.size())
                            .arg(v.Port_1_Devices.size());
}

// The mapping of an image without a record: nothing to read from slots.
constexpr Slot_Mapping Without_Record{0, -1, false, 0, {0, 0}, {0, 0}};

// An unknown rate has no position to keep, so the last one in the list stands in for it. The
// rebuilt record then holds another rate, which Differences reports as well.
int Baud_Position(uint32_t rate, QStringList& warnings)
{
    for (int p = 0; p < Baud_Count; ++p)
        if (Baud_Rates[size_t(p)] == rate)
            return p;
    warnings << QStringLiteral("%1: baud rate %2 is not in the list; taken as %3")
                    .arg(Record_Name)
                    .arg(rate)
                    .arg(Baud_Rates.back());
    return Baud_Count - 1;
}

// The record holds codes where the values hold list positions, so the code is looked up and its
// index returned.
template <size_t N>
int Code_Position(int code, const std::array<uint8_t, N>& codes, const char* what, QStringList& warnings)
{
    for (size_t p = 0; p < N; ++p)
        if (codes[p] == code)
            return int(p);
    warnings << QStringLiteral("%1: %2 code %3 is unknown; taken as no choice")
                    .arg(Record_Name, QLatin1String(what))
                    .arg(code);
    return No_Choice;
}

// The record keeps each setting as an array over the slots: the rates take 4 bytes each, so slot
// 2's rate lies 8 bytes in, while parity and stop bits take one byte each. The slot number is not
// checked, and the port's three elements must be ones that Position knows.
void Decode_Slot(const QByteArray& record, int slot, const Par_Gen_Port& port, Decoded_Configuration& out)
{
    Par_Gen_Values& v = out.Values;
    *v.Position(port.Baud) = Baud_Position(U32(record, Record_Offset::Slot_Baud + 4 * slot), out.Warnings);
    *v.Position(port.Par) =
        Code_Position(Byte(record, Record_Offset::Slot_Parity + slot), Parity_Codes, "parity", out.Warnings);
    *v.Position(port.Stop_Bits) = Code_Position(Byte(record, Record_Offset::Slot_Stop_Bits + slot),
                                                Stop_Bits_Codes, "stop-bit", out.Warnings);
}

// The count comes from the record and the IDs from the tables file. The count is capped at the
// table's size, so that a larger one cannot run on into the next table. Without the tables file
// the list stays empty, whatever the count says.
QStringList Table_IDs(const QByteArray& record, const QByteArray& tables, int table)
{
    const int count = qMin<int>(U16(record, Record_Offset::ID_Count + 2 * table), Memory_Map::ID_Table_Size);
    return tables.isEmpty() ? QStringList() : IDs_Of(tables.mid(Memory_Map::ID_Table_Size * table, count));
}

// Used when there is no parameter table. The mapping says which slot and which ID table belong to
// the master and to each slave port.
void Decode_Ports_From_Record(const Image_Bytes& image, const Slot_Mapping& m, Decoded_Configuration& out)
{
    Par_Gen_Values& v = out.Values;
    Decode_Slot(image.Record_Image, m.Master_Slot, Par_Gen_Master_Port, out);
    for (int port = 0; port < 2; ++port) {
        Decode_Slot(image.Record_Image, m.Slave_Slot[port], Par_Gen_Slave_Ports[port], out);
        *v.List(Par_Gen_Slave_Devices[port]) =
            Table_IDs(image.Record_Image, image.ID_Tables, m.Slave_Table[port]);
    }
    // A negative Master_Serial means that the mapping does not tell the master's port; the default
    // then stays, and Decode_With lists it as not held.
    if (m.Master_Serial >= 0)
        v.Port_Master_Serial = m.Master_Serial;
}

// The size comes first, since the checksum can be read only from a record of full length.
Result<> Check_Record_Shape(const Image_Bytes& image)
{
    const QByteArray& record = image.Record_Image;
    if (record.size() != Memory_Map::Record_Size)
        return Fail(QStringLiteral("%1: %2 bytes; the record holds %3")
                        .arg(Record_Name)
                        .arg(record.size())
                        .arg(Memory_Map::Record_Size));
    // The sum stops at the checksum's own offset, so the stored value is not added to itself.
    const uint32_t sum = Memory_Map::Byte_Sum(record.constData(), Record_Offset::Record_Checksum);
    if (sum != U32(record, Record_Offset::Record_Checksum))
        return Fail(QStringLiteral("%1: the checksum %2 does not match the bytes (%3): the record is damaged")
                        .arg(Record_Name)
                        .arg(U32(record, Record_Offset::Record_Checksum))
                        .arg(sum));
    // The tables are optional, but when given they must be complete.
    if (!image.ID_Tables.isEmpty() && image.ID_Tables.size() != Memory_Map::ID_Tables_Size)
        return Fail(QStringLiteral("%1: %2 bytes; the ID tables hold %3")
                        .arg(Tables_Name)
                        .arg(image.ID_Tables.size())
                        .arg(Memory_Map::ID_Tables_Size));
    return {};
}

// Reads what the record alone holds, so it runs whether or not a parameter table was given.
void Decode_Record_Network(const QByteArray& record, Decoded_Configuration& out)
{
    Par_Gen_Values& v = out.Values;
    for (int i = 0; i < 4; ++i) {
        v.Ethernet_IP[size_t(i)] = QString::number(Byte(record, Record_Offset::Ethernet_IP + i));
        v.Ethernet_SM[size_t(i)] = QString::number(Byte(record, Record_Offset::Ethernet_Mask + i));
    }
    // 255.255.255.255 is how the record says that no gateway is used.
    bool no_gateway = true;
    for (int i = 0; i < 4; ++i)
        no_gateway = no_gateway && Byte(record, Record_Offset::Ethernet_Gateway + i) == No_Gateway_Byte;
    v.Ethernet_EN_GAT = !no_gateway;
    // An unused gateway keeps the default texts already in the values, which Decode_With then
    // reports as not held.
    if (v.Ethernet_EN_GAT)
        for (int i = 0; i < 4; ++i)
            v.Ethernet_GAT[size_t(i)] = QString::number(Byte(record, Record_Offset::Ethernet_Gateway + i));
    // The signed cast lets a stored 0xFFFFFFFF come back as -1.
    v.Port_Master_TO = QString::number(int32_t(U32(record, Record_Offset::Master_Timeout)));
}

// With addresses set, lists everything about the network, for an image without a record. Otherwise
// lists the gateway's four numbers alone, since the record did give the addresses and, by the
// gateway bytes, the enable flag. The values are printed as they stand, so they must still be the
// defaults.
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
    const auto compare = [&out](Image_File_Index file, const QByteArray& again, const QByteArray& was) {
        // A file that was not given has nothing to be compared with and is no difference.
        if (was.isEmpty() || again == was)
            return;
        int at = 0;
        // When one file is the beginning of the other, the loop stops at the shorter length: 30
        // bytes against the same 30 and one more gives offset 30.
        while (at < again.size() && at < was.size() && again[at] == was[at])
            ++at;
        out << QStringLiteral("%1 built again differs from offset %2").arg(Image_File_Name(file)).arg(at);
    };
    compare(Bank_Table_File, rebuilt.Bank_Table, given.Bank_Table);
    compare(Record_Image_File, rebuilt.Record_Image, given.Record_Image);
    compare(ID_Tables_File, rebuilt.ID_Tables, given.ID_Tables);
    return out;
}

// The device types the record allows, most likely first: bit 0 of
// Port_Flags clear means the master is on RS232 (types 0 and 1 build the
// same record); set means type 2, or type 1 with the master on RS485.
std::vector<Slot_Mapping> Candidates(const Image_Bytes& image, const Par_Gen_Values& from_bank)
{
    if (image.Record_Image.isEmpty())
        return {Without_Record};
    if ((Byte(image.Record_Image, Record_Offset::Port_Flags) & Master_On_Slot_0_Flag) == 0)
        return {Master_On_RS232_Mapping};
    // The parameter table settles the type here: type 1 with the master on RS485 needs
    // Port_Master_Serial to be 1.
    if (!image.Bank_Table.isEmpty() && from_bank.Port_Master_Serial != 1)
        return {Type_2_Mapping};
    // Both types remain possible, and the order matters because the first exact match is returned.
    // A table that says 1 speaks for RS485 on type 1; without a table, type 2 goes first.
    return image.Bank_Table.isEmpty() ? std::vector<Slot_Mapping>{Type_2_Mapping, Master_On_RS485_Mapping}
                                      : std::vector<Slot_Mapping>{Master_On_RS485_Mapping, Type_2_Mapping};
}

// Starts from the defaults and overwrites what the image holds, so whatever is left over has a
// usable value and can be listed in Not_Held.
Decoded_Configuration Decode_With(const Image_Bytes& image, const Slot_Mapping& m)
{
    Decoded_Configuration out;
    out.Values = Par_Gen_Missing_File_Defaults();
    out.Values.Device_Type_Type = m.Device_Type;
    if (!image.Bank_Table.isEmpty())
        Decode_Bank(image.Bank_Table, out);
    // Nothing below may run without a record, as it reads the record's bytes at fixed offsets.
    if (image.Record_Image.isEmpty()) {
        out.Not_Held << Named(
            E::Device_Type_Type,
            QStringLiteral("0 (%1 is the image of the variant without Ethernet port)").arg(Bank_Name))
                     << Not_Held_Ethernet(out.Values, true);
        return out;
    }
    // The parameter table has precedence for the ports, because it stores positions and numbers
    // directly, while the record's codes and rates must be looked up and may not be found.
    if (image.Bank_Table.isEmpty())
        Decode_Ports_From_Record(image, m, out);
    Decode_Record_Network(image.Record_Image, out);
    if (!out.Values.Ethernet_EN_GAT)
        out.Not_Held << Not_Held_Ethernet(out.Values, false);
    if (image.Bank_Table.isEmpty() && m.Master_Serial < 0)
        out.Not_Held << Named(E::Port_Master_Serial, QString::number(out.Values.Port_Master_Serial));
    return out;
}

// Goes through the same builder that makes the images, so a difference means that the decoded
// values do not reproduce the file.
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
    // The first 12 bytes of a table with parameters fail this check too, because their lists start
    // beyond byte 12. The failure is therefore passed on only when the section itself is too short
    // for a header.
    const Result<> header = Check_Bank_Shape(section.left(Header_Size));
    if (!header && section.size() < Header_Size)
        return Fail(header.Error_Message());
    using namespace Bank_Layout;
    if (U32(section, Parameters_At) != Header_Size)
        return Fail(QStringLiteral("not a parameter table (its first offset is %1, not %2)")
                        .arg(U32(section, Parameters_At))
                        .arg(Header_Size));
    // Answered before the whole section is looked at: the bytes that follow the table in a section
    // would fail the check for a table without parameters.
    if (U32(section, List_0_At) == Header_Size && U32(section, List_1_At) == Header_Size)
        return Header_Size;
    // The count byte lies in the parameter block, so the section must reach the block's end before
    // it is read; the bound on the offset also keeps the sum below within reach. A second list at
    // 29 with a count of 2 gives a length of 31.
    if (section.size() < Parameters_End || U32(section, List_1_At) > uint32_t(section.size()))
        return Fail(QStringLiteral("not a parameter table (its ID lists lie outside the %1 bytes)")
                        .arg(section.size()));
    // Slave port 1's IDs end the table; its count byte says how many.
    const int length = int(U32(section, List_1_At)) + Byte(section, Bank_Field_Of(E::Port_1_Devices).Offset);
    // Tests what is still open, the start of the first list and the order of the two. When the
    // section is shorter than the length, left() returns all of it, and the test after this one
    // reports the missing bytes.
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
    // The tables give IDs without saying how many are in use, hence the separate message when they
    // come alone.
    if (image.Bank_Table.isEmpty() && image.Record_Image.isEmpty())
        return Fail(image.ID_Tables.isEmpty()
                        ? QStringLiteral("nothing to decode: give %1 or %2").arg(Bank_Name, Record_Name)
                        : QStringLiteral("%1 alone cannot be decoded: its ID counts are in %2")
                              .arg(Tables_Name, Record_Name));
    if (!image.Bank_Table.isEmpty()) {
        if (const Result<> shape = Check_Bank_Shape(image.Bank_Table); !shape)
            return Fail(shape.Error_Message());
    }
    if (!image.Record_Image.isEmpty()) {
        if (const Result<> shape = Check_Record_Shape(image); !shape)
            return Fail(shape.Error_Message());
    }
    // A table of header size has passed the shape check as one without parameters. A record or
    // tables given with it are not decoded, just compared with those of a build without
    // ParGen.xml.
    if (image.Bank_Table.size() == Header_Size) {
        Decoded_Configuration empty;
        empty.Values = Par_Gen_Missing_File_Defaults();
        empty.Without_Par_Gen = true;
        empty.Warnings << Differences(Rebuild(empty, image), image);
        return empty;
    }
    // Decoded once ahead of the candidates for its Port_Master_Serial alone. Its warnings are
    // dropped here, because Decode_With decodes the table again and collects them anew.
    Decoded_Configuration from_bank;
    if (!image.Bank_Table.isEmpty())
        Decode_Bank(image.Bank_Table, from_bank);
    const std::vector<Slot_Mapping> candidates = Candidates(image, from_bank.Values);
    Decoded_Configuration first;
    // Candidates returns at least one mapping, so first is filled whenever the loop ends without
    // an exact match. An exact match can still carry warnings of its own, such as a number outside
    // its list.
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
