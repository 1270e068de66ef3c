// Decoding is the inverse of building: a generated table of configurations
// goes through build, decode and build again, and damaged images are
// refused with a message.
#include "Decode_Device_Image.h"
#include <gtest/gtest.h>
#include <random>

namespace {

// One row of the generated table. The round-trip tests take it by index: Values is what gets
// built, and Name becomes the test's suffix, so it must differ from row to row and hold just
// letters, digits and underscores.
struct Generated
{
    QString Name;
    Par_Gen_Values Values;
};

// Makes count IDs as decimal text, moving on by step modulo 251. With a first that is not negative
// they lie in 0 to 250, and as 251 is prime, 251 IDs with step 1 or 250 hold no repeat. Step 250
// counts down: IDs(249, 251, 250) begins 249, 248, 247, because (249 + 250) % 251 is 248.
QStringList IDs(int first, int count, int step)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QString::number((first + i * step) % 251);
    return ids;
}

// Every device type, every baud rate and parity on every port, empty and
// full (251 IDs, the dialog's most) ID lists; the other parameters vary
// with the case number so that every one of them is seen at more than one
// value.
std::vector<Generated> Generated_Configurations()
{
    std::vector<Generated> all;
    // Case number, raised once per innermost pass. As false comes before true, rows with full ==
    // false have an even n and the others an odd one, so whatever is taken from n % 2 changes
    // together with full.
    int n = 0;
    for (int type = 0; type < Device_Type_Count; ++type)
        for (int baud = 0; baud < Baud_Count; ++baud)
            for (int parity = 0; parity < Parity_Count; ++parity)
                for (bool full : {false, true}) {
                    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
                    v.Device_Type_Type = type;
                    v.Port_Master_Baud = baud;
                    // The shift wraps at the end of the list, so while baud runs through the list,
                    // ports 0 and 1 also visit each position, without loops of their own.
                    v.Port_0_Baud = (baud + 3) % Baud_Count;
                    v.Port_1_Baud = (baud + 5) % Baud_Count;
                    v.Port_Master_Par = parity;
                    v.Port_0_Par = (parity + 1) % Parity_Count;
                    v.Port_1_Par = (parity + 2) % Parity_Count;
                    // Dividing n before taking % 2 makes the four flags change at different rates:
                    // n = 6 gives 0, 1, 0 and 1.
                    v.Port_Master_StopBits = n % 2;
                    v.Port_0_StopBits = (n / 2) % 2;
                    v.Port_1_StopBits = (n / 3) % 2;
                    v.Port_Master_Serial = (n / 4) % 2;
                    // The modulus keeps the time-out in 0 to 65000, which fits the two bytes
                    // bank.bin has for it. n = 1 gives 457.
                    v.Port_Master_TO = QString::number((n * 457) % 65001);
                    v.Port_0_Devices = full ? IDs(n, 251, 1) : QStringList();
                    // A row named "empty" still gives port 1 two IDs unless n is divisible by 3: n
                    // = 2 gives 2 and 9, n = 0 gives none. In full rows port 1 counts down while
                    // port 0 counts up, so lists that were swapped or sorted would show.
                    v.Port_1_Devices = full ? IDs(250 - n, 251, 250) : (n % 3 ? IDs(n, 2, 7) : QStringList());
                    v.Ethernet_IP = {QString::number(10 + n % 200), "0", QString::number(n % 256), "254"};
                    v.Ethernet_SM = {"255", "255", QString::number(n % 2 ? 0 : 255), "0"};
                    v.Ethernet_EN_GAT = n % 2 == 0;
                    v.Ethernet_GAT = {"10", "0", QString::number(n % 256), "1"};
                    all.push_back({QStringLiteral("type%1_baud%2_parity%3_%4")
                                       .arg(type)
                                       .arg(baud)
                                       .arg(parity)
                                       .arg(full ? "full" : "empty"),
                                   v});
                    ++n;
                }
    return all;
}

// The static is built on the first call and lives to the end of the run. Test registration and
// test bodies can therefore call this in either order, and the references the tests keep into the
// table stay valid.
const std::vector<Generated>& Configurations()
{
    static const std::vector<Generated> all = Generated_Configurations();
    return all;
}

// The parameter is an index into Configurations(), not a row, so registering the tests copies no
// ID lists.
class Decode_Round_Trip : public testing::TestWithParam<size_t>
{};

std::string Joined(const QStringList& lines)
{
    return lines.join(QStringLiteral("; ")).toStdString();
}

// Which files are handed to the decoder: the serial variant's, the
// Ethernet variants', or all three.
enum class Given
{
    Bank_Only,
    Record_And_Tables,
    All_Three
};

// Returns a copy in which the files not given are empty, which is how the decoder is told that a
// file is absent. All_Three passes through unchanged.
Image_Bytes Part_Of(const Image_Bytes& image, Given given)
{
    Image_Bytes part = image;
    if (given == Given::Bank_Only)
        part.Record_Image.clear(), part.ID_Tables.clear();
    if (given == Given::Record_And_Tables)
        part.Bank_Table.clear();
    return part;
}

TEST_P(Decode_Round_Trip, Build_Decode_Build_Gives_The_Same_Bytes)
{
    const Generated& c = Configurations()[GetParam()];
    SCOPED_TRACE(c.Name.toStdString());
    const Image_Bytes built = Build_Image_Of_Values(c.Values);
    for (Given given : {Given::Bank_Only, Given::Record_And_Tables, Given::All_Three}) {
        SCOPED_TRACE(int(given));
        const Image_Bytes input = Part_Of(built, given);
        const Result<Decoded_Configuration> decoded = Decode_Device_Image(input);
        // ASSERT rather than EXPECT: the lines below read Value(), which needs a successful
        // result.
        ASSERT_TRUE(decoded.Is_Ok()) << decoded.Error_Message().toStdString();
        EXPECT_TRUE(decoded.Value().Warnings.isEmpty()) << Joined(decoded.Value().Warnings);
        // A build makes all three files, so the rebuilt image is cut down in the same way as the
        // input. Without that, the Bank_Only pass would compare a record built from default
        // Ethernet settings with an empty one.
        const Image_Bytes again = Part_Of(Build_Image_Of_Values(decoded.Value().Values), given);
        EXPECT_EQ(again.Bank_Table, input.Bank_Table);
        EXPECT_EQ(again.Record_Image, input.Record_Image);
        EXPECT_EQ(again.ID_Tables, input.ID_Tables);
    }
}

// bank.bin holds every serial setting as it was stored: those come back
// as values, not only as bytes.
TEST_P(Decode_Round_Trip, Bank_Gives_Back_The_Serial_Settings)
{
    const Par_Gen_Values& v = Configurations()[GetParam()].Values;
    const Result<Decoded_Configuration> decoded =
        Decode_Device_Image({Build_Image_Of_Values(v).Bank_Table, {}, {}});
    ASSERT_TRUE(decoded.Is_Ok());
    const Par_Gen_Values& d = decoded.Value().Values;
    // The bank table has no place for the device type, so 0 is expected whatever type the row was
    // built with. The Ethernet address at the end is likewise the default and not the row's.
    EXPECT_EQ(d.Device_Type_Type, 0);
    EXPECT_EQ(d.Port_Master_Serial, v.Port_Master_Serial);
    EXPECT_EQ(d.Port_Master_Baud, v.Port_Master_Baud);
    EXPECT_EQ(d.Port_Master_Par, v.Port_Master_Par);
    EXPECT_EQ(d.Port_Master_StopBits, v.Port_Master_StopBits);
    EXPECT_EQ(d.Port_0_Baud, v.Port_0_Baud);
    EXPECT_EQ(d.Port_0_Par, v.Port_0_Par);
    EXPECT_EQ(d.Port_0_StopBits, v.Port_0_StopBits);
    EXPECT_EQ(d.Port_1_Baud, v.Port_1_Baud);
    EXPECT_EQ(d.Port_1_Par, v.Port_1_Par);
    EXPECT_EQ(d.Port_1_StopBits, v.Port_1_StopBits);
    EXPECT_EQ(d.Port_Master_TO, v.Port_Master_TO);
    EXPECT_EQ(d.Port_0_Devices, v.Port_0_Devices);
    EXPECT_EQ(d.Port_1_Devices, v.Port_1_Devices);
    EXPECT_EQ(d.Ethernet_IP, Par_Gen_Missing_File_Defaults().Ethernet_IP);
}

// Range leaves out its end, so the indexes run from 0 to size() - 1. The lambda turns an index
// back into the row's Name, so a single configuration can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Every_Type_Baud_Parity_And_Table, Decode_Round_Trip,
                         testing::Range<size_t>(0, Configurations().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return Configurations()[info.param].Name.toStdString();
                         });

TEST(Decode_Device_Image, Bank_Alone_Lists_What_It_Does_Not_Hold)
{
    // Three little-endian offsets come first: 12 for the settings, 26 for port 0's IDs and 28 for
    // port 1's. The settings run from byte 12 to 25: baud, parity and ID count of port 0, the same
    // for port 1, then master serial, baud and parity, the time-out in two bytes (E8 FD is 65000)
    // and the stop bits of port 0, port 1 and master. The IDs 03 11 and 05 follow.
    const QByteArray bank = QByteArray::fromHex("0C0000001A0000001C000000"
                                                "030202050101010600E8FD010001"
                                                "031105");
    const Result<Decoded_Configuration> decoded = Decode_Device_Image({bank, {}, {}});
    ASSERT_TRUE(decoded.Is_Ok()) << decoded.Error_Message().toStdString();
    const Decoded_Configuration& d = decoded.Value();
    EXPECT_EQ(d.Values.Port_0_Baud, 3);
    EXPECT_EQ(d.Values.Port_0_Par, 2);
    EXPECT_EQ(d.Values.Port_1_Baud, 5);
    EXPECT_EQ(d.Values.Port_1_Par, 1);
    EXPECT_EQ(d.Values.Port_Master_Serial, 1);
    EXPECT_EQ(d.Values.Port_Master_Baud, 6);
    EXPECT_EQ(d.Values.Port_Master_TO, "65000");
    EXPECT_EQ(d.Values.Port_0_StopBits, 1);
    EXPECT_EQ(d.Values.Port_1_StopBits, 0);
    EXPECT_EQ(d.Values.Port_Master_StopBits, 1);
    EXPECT_EQ(d.Values.Port_0_Devices, QStringList({"3", "17"}));
    EXPECT_EQ(d.Values.Port_1_Devices, QStringList({"5"}));
    EXPECT_TRUE(d.Warnings.isEmpty()) << Joined(d.Warnings);
    // On a string list, contains() matches a whole entry, so name, spacing and value must all
    // agree. The device type line is checked by its start alone and must come first.
    EXPECT_TRUE(d.Not_Held.contains("Ethernet_IP1 = 192"));
    EXPECT_TRUE(d.Not_Held.contains("Ethernet_EN_GAT = 0"));
    EXPECT_TRUE(d.Not_Held.first().startsWith("Device_Type_Type = 0"));
}

TEST(Decode_Device_Image, Table_Without_Parameters_Is_A_Folder_Without_Par_Gen)
{
    const Image_Bytes empty = Build_Image_Without_Par_Gen();
    // The flag must be set both when the bank table comes alone and when the other two files come
    // with it.
    for (const Image_Bytes& given : {Image_Bytes{empty.Bank_Table, {}, {}}, empty}) {
        const Result<Decoded_Configuration> decoded = Decode_Device_Image(given);
        ASSERT_TRUE(decoded.Is_Ok());
        EXPECT_TRUE(decoded.Value().Without_Par_Gen);
        EXPECT_TRUE(decoded.Value().Warnings.isEmpty()) << Joined(decoded.Value().Warnings);
    }
}

TEST(Decode_Device_Image, What_Cannot_Come_Back_Is_Reported)
{
    // With the default parameters both ID lists are empty, so the table is 26 bytes long. The
    // count of 3 written below therefore has no ID bytes behind it, which gives the pair (3, 0) in
    // the warning.
    QByteArray bank = Build_Image_Of_Values(Par_Gen_Missing_File_Defaults()).Bank_Table;
    bank[12] = 9; // a baud position past the list
    bank[14] = 3; // a count that the IDs do not fill
    const Result<Decoded_Configuration> decoded = Decode_Device_Image({bank, {}, {}});
    ASSERT_TRUE(decoded.Is_Ok());
    const QString warnings = decoded.Value().Warnings.join('\n');
    EXPECT_TRUE(warnings.contains("Port_0_Baud: 9 is not in its list; kept as 9")) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains("ID counts (3, 0)")) << warnings.toStdString();
    EXPECT_EQ(decoded.Value().Values.Port_0_Baud, 9) << "the number the device holds";

    Image_Bytes image = Build_Image_Of_Values(Par_Gen_Missing_File_Defaults());
    image.Record_Image[0] = char(0x91); // a field the parameters do not govern (250000 + 1)
    // The checksum has to move with the data byte, or the decoder would refuse the record before
    // comparing it with a rebuilt one. One more in the data is one more in the sum; this works
    // while the low byte is below 0xFF, as nothing is carried into the next byte.
    image.Record_Image[0x7FC] = char(uint8_t(image.Record_Image[0x7FC]) + 1); // its checksum follows
    const Result<Decoded_Configuration> foreign = Decode_Device_Image(image);
    ASSERT_TRUE(foreign.Is_Ok()) << foreign.Error_Message().toStdString();
    EXPECT_TRUE(foreign.Value().Warnings.join('\n').contains("bankK1.bin built again differs from offset 0"))
        << Joined(foreign.Value().Warnings);
}

// Message is a part of the expected error text, not the whole of it.
struct Bad_Image
{
    const char* Name;
    Image_Bytes Image;
    const char* Message;
};

// A record of the right size with a matching checksum, so that a case can spoil one thing and
// leave the rest valid.
QByteArray Good_Record()
{
    return Build_Image_Of_Values(Par_Gen_Missing_File_Defaults()).Record_Image;
}

// Takes the array by value and changes that copy, so the caller's bytes stay as they were. The
// offset must lie inside the array.
QByteArray With_Byte(QByteArray bytes, int offset, char value)
{
    bytes[offset] = value;
    return bytes;
}

// bank.bin keeps the low byte of every stored number, so a table written
// by hand may hold any byte where a list position goes. Whatever it holds,
// decoding and building again gives the same table, as long as its ID
// counts agree with its lists.
TEST(Decode_Device_Image, Any_Stored_Bank_Builds_Again)
{
    // The one-byte settings other than the ID counts. Bytes 14 and 17 are left out because the
    // counts must agree with the lists, and 21 and 22 because they hold the time-out, where each
    // value is allowed.
    const int position_offsets[] = {12, 13, 15, 16, 18, 19, 20, 23, 24, 25};
    std::mt19937 random(48270);
    // Plain % on the generator gives the same numbers with each standard library, which
    // std::uniform_int_distribution does not promise. The capture is by reference so that each
    // call moves the one sequence on.
    const auto byte = [&random](int below = 256) { return int(random() % unsigned(below)); };
    for (int n = 0; n < 400; ++n) {
        // Mostly short lists of 0 to 7 IDs. Each fourth round for port 0, and each fifth for port
        // 1, may go up to 255, the most a count byte can hold.
        const int count0 = byte(n % 4 == 0 ? 256 : 8);
        const int count1 = byte(n % 5 == 0 ? 256 : 8);
        QByteArray bank(26 + count0 + count1, '\0');
        // Writes a number as four bytes, lowest first: put32(4, 26) stores 1A 00 00 00.
        const auto put32 = [&bank](int at, int value) {
            for (int i = 0; i < 4; ++i)
                bank[at + i] = char((value >> (8 * i)) & 0xFF);
        };
        put32(0, 12);
        put32(4, 26);
        // Port 1's list starts right after port 0's: with counts of 2 and 1 it starts at 28 and
        // the table is 29 bytes long.
        put32(8, 26 + count0);
        for (const int at : position_offsets)
            bank[at] = char(n % 3 == 0 ? byte() : byte(12)); // in and out of every list
        bank[14] = char(count0);
        bank[17] = char(count1);
        bank[21] = char(byte());
        bank[22] = char(byte());
        for (int i = 26; i < bank.size(); ++i)
            bank[i] = char(byte());
        SCOPED_TRACE(bank.toHex(' ').toStdString());

        const Result<Decoded_Configuration> decoded = Decode_Device_Image({bank, {}, {}});
        ASSERT_TRUE(decoded.Is_Ok()) << decoded.Error_Message().toStdString();
        EXPECT_EQ(Build_Image_Of_Values(decoded.Value().Values).Bank_Table.toHex(' '), bank.toHex(' '));
        // Positions outside a list are the one accepted reason for a warning. A warning about
        // counts or offsets would mean that a consistent table was misread.
        for (const QString& warning : decoded.Value().Warnings)
            EXPECT_TRUE(warning.contains("is not in its list; kept as")) << warning.toStdString();
    }
}

TEST(Decode_Device_Image, Refuses_What_Is_Not_An_Image)
{
    // Each case gets past the checks that come before the one it aims at. "first list" has 27
    // bytes, so offset 27 is not past the end but still is not 26, and "tables size" brings a good
    // record so that the ID tables are what is refused.
    const Bad_Image cases[] = {
        {"nothing", {}, "nothing to decode"},
        {"short bank",
         {QByteArray::fromHex("0C000000"), {}, {}},
         "4 bytes; a parameter table holds at least 12"},
        {"first offset", {QByteArray::fromHex("0D0000000C0000000C000000"), {}, {}}, "first offset is 13"},
        {"bytes after an empty table",
         {QByteArray::fromHex("0C0000000C0000000C00000000"), {}, {}},
         "1 bytes after"},
        {"first list",
         {QByteArray::fromHex("0C0000001B0000001B000000") + QByteArray(15, 0), {}, {}},
         "starts at 27"},
        {"second list past the end",
         {QByteArray::fromHex("0C0000001A00000040000000") + QByteArray(14, 0), {}, {}},
         "starts at 64, outside the 26 bytes"},
        {"record size", {{}, QByteArray(100, 0), {}}, "100 bytes; the record holds 2048"},
        {"record checksum", {{}, With_Byte(Good_Record(), 0x28, 1), {}}, "does not match the bytes"},
        {"tables size", {{}, Good_Record(), QByteArray(10, 0)}, "10 bytes; the ID tables hold 512"},
        {"tables alone", {{}, {}, QByteArray(512, char(0xFF))}, "bankK2.bin alone"},
    };
    for (const Bad_Image& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result<Decoded_Configuration> decoded = Decode_Device_Image(c.Image);
        ASSERT_FALSE(decoded.Is_Ok());
        EXPECT_TRUE(decoded.Error_Message().contains(QLatin1String(c.Message)))
            << decoded.Error_Message().toStdString();
    }
}

// A configuration section read from a device holds the table and then
// whatever the rest of the section held.
TEST(Decode_Device_Image, Section_Length)
{
    const QByteArray tail(200, char(0xFF));
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Port_0_Devices = QStringList({"3", "17"});
    v.Port_1_Devices = QStringList({"5"});
    // 12 bytes of offsets, 14 of settings and 3 IDs make the 29 bytes expected below; "cut short"
    // is one byte less.
    const QByteArray bank = Build_Image_Of_Values(v).Bank_Table;
    struct Case
    {
        const char* Name;
        QByteArray Section;
        int Length; // -1: refused
    } cases[] = {
        {"table and erased bytes", bank + tail, 29},
        {"table exactly", bank, 29},
        {"empty table", Build_Image_Without_Par_Gen().Bank_Table + tail, 12},
        {"erased section", QByteArray(16384, char(0xFF)), -1},
        {"cut short", bank.left(28), -1},
        {"too short for a header", bank.left(5), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result<int> length = Bank_Table_Length(c.Section);
        // Turning a refusal into -1 lets one comparison serve both kinds of case; a real length is
        // at least 12, so the two cannot be confused.
        EXPECT_EQ(length.Is_Ok() ? length.Value() : -1, c.Length) << length.Error_Message().toStdString();
    }
}

// Images read from devices can hold anything. Damaged copies of real
// images (a fixed seed, so every run sees the same ones) are decoded or
// refused, never read past their ends; and what decodes without a warning
// builds again into the same bytes.
TEST(Decode_Device_Image, Damaged_Images_Are_Decoded_Or_Refused)
{
    std::mt19937 random(48270);
    const auto& all = Configurations();
    for (int round = 0; round < 3000; ++round) {
        Image_Bytes image = Build_Image_Of_Values(all[size_t(round) % all.size()].Values);
        if (round % 3 == 0)
            image.Record_Image.clear(), image.ID_Tables.clear();
        // Odd rounds damage the bank table, even rounds the record. A round divisible by 6 has had
        // its record cleared just above, so it is skipped; that also keeps the % below from
        // dividing by zero.
        QByteArray& target = round % 2 ? image.Bank_Table : image.Record_Image;
        if (target.isEmpty())
            continue;
        // Replaces one to four bytes, as n counts down to 0 inclusive. A new byte may happen to
        // equal the old one, so some images stay whole.
        for (int n = int(random() % 4); n >= 0; --n)
            target[int(random() % uint32_t(target.size()))] = char(random());
        // Cutting comes after the byte changes because it can leave nothing, and then there would
        // be no position to pick. An image cut to nothing counts as a file not given.
        if (round % 5 == 0)
            target.truncate(int(random() % uint32_t(target.size())));
        const Result<Decoded_Configuration> decoded = Decode_Device_Image(image);
        // For a refused image, or one decoded with warnings, coming back from the decoder is all
        // that is asked.
        if (!decoded || !decoded.Value().Warnings.isEmpty())
            continue;
        // A table without parameters needs the other builder: building from Values would give at
        // least 26 bytes where the input had 12.
        const Image_Bytes again = decoded.Value().Without_Par_Gen
                                      ? Build_Image_Without_Par_Gen()
                                      : Build_Image_Of_Values(decoded.Value().Values);
        // A file that was not given has nothing to be compared with, so the rebuilt one is
        // compared with itself and passes.
        EXPECT_EQ(again.Bank_Table, image.Bank_Table.isEmpty() ? again.Bank_Table : image.Bank_Table)
            << round;
        EXPECT_EQ(again.Record_Image, image.Record_Image.isEmpty() ? again.Record_Image : image.Record_Image)
            << round;
    }
}

} // namespace
