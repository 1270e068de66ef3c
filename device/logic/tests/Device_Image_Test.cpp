// The three image files: bank.bin bytes, repeat builds, writing and its failures.
#include "Device_Image.h"
#include "Par_Gen_File.h"
#include "Test_Files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test a temporary folder of its own, in which a configuration is saved as ParGen.xml,
// built into an image in memory and, in some tests, written to the folder's bin subfolder.
// ParGen.xml does not exist until a test calls Save or Put_File, so a Build before that covers the
// missing file. A failed ASSERT in Save ends Save but not the calling test. Build returns a value,
// where ASSERT cannot be used, so it records the failure and hands back an empty image.
class Device_Image_Test : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString Par_Gen() const { return Dir.filePath(QStringLiteral("ParGen.xml")); }
    QString Bin(const char* name) const { return Dir.path() + QStringLiteral("/bin/") + QLatin1String(name); }

    void Save(const Par_Gen_Values& values) { ASSERT_TRUE(Write_Par_Gen_File(Par_Gen(), values).Is_Ok()); }
    Device_Image Build()
    {
        const Result<Device_Image> image = Build_Device_Image(Par_Gen());
        EXPECT_TRUE(image.Is_Ok()) << image.Error_Message().toStdString();
        return image.Value_Or(Device_Image());
    }
};

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST_F(Device_Image_Test, Without_Par_Gen_Builds_From_Defaults)
{
    const Device_Image image = Build();
    // With no ParGen.xml the table is its header alone: all three offsets point to 12, which is
    // also its end.
    EXPECT_EQ(image.Bank_Table, Hex("0C0000000C0000000C000000"));
    ASSERT_EQ(image.Record_Image.size(), 2048);
    // The last four bytes of the record hold its checksum, lowest byte first: 93 0D 00 00 is 3475.
    EXPECT_EQ(image.Record_Image.mid(0x7FC), Hex("930D0000"));
    EXPECT_EQ(image.ID_Tables, QByteArray(512, '\xFF'));
}

TEST_F(Device_Image_Test, Bank_Table_Of_Dialog_Defaults)
{
    Save(Par_Gen_Missing_File_Defaults());
    // Saved defaults are not the same as no file: the 14 settings bytes are there, with position 7
    // for the three baud rates and a time-out of E8 03, which is 1000. Both lists are empty, so
    // both start at 26, the end of the table.
    EXPECT_EQ(Build().Bank_Table.toHex(' '),
              QByteArray("0c 00 00 00 1a 00 00 00 1a 00 00 00 07 00 00 07 00 00 00 07 00 e8 03 00 00 00"));
}

TEST_F(Device_Image_Test, Bank_Table_With_Device_IDs_And_Largest_Time_Out)
{
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Port_0_Devices = {"3", "17"};
    v.Port_1_Devices = {"5"};
    v.Port_Master_TO = "65000";
    // The four settings changed here land at bytes 12, 16, 18 and 25, so a setting stored in
    // another's place would show. Port 1's list starts at 1C, 28, after port 0's two IDs.
    v.Port_0_Baud = 4;
    v.Port_1_Par = 2;
    v.Port_Master_Serial = 1;
    v.Port_Master_StopBits = 1;
    Save(v);
    EXPECT_EQ(
        Build().Bank_Table.toHex(' '),
        QByteArray("0c 00 00 00 1a 00 00 00 1c 00 00 00 04 00 02 07 02 01 01 07 00 e8 fd 00 00 01 03 11 05"));
}

TEST_F(Device_Image_Test, Bank_Table_Takes_Raw_Numbers_And_Skips_Nested_Entries)
{
    // Numbers keep their low byte whatever the lists allow: 9 stays 09, -1 becomes FF and 260
    // becomes 04, while text that is no number becomes 0. The nested Device is counted but stores
    // no byte. For settings the file leaves out, the master baud is 7 as in the defaults, but the
    // time-out is 0, not 1000.
    ASSERT_TRUE(Put_File(
        Par_Gen(),
        "<Par_Gen><Port_0_Baud>9</Port_0_Baud><Port_0_Par>x</Port_0_Par><Port_1_Baud>-1</Port_1_Baud>"
        "<Port_0_Devices><Device>3</Device><Device><n>1</n></Device><Device>abc</Device></Port_0_Devices>"
        "<Port_1_Devices><Device>260</Device></Port_1_Devices></Par_Gen>"));
    const QByteArray bank = Build().Bank_Table;
    // Count byte 3 for port 0, but only two bytes stored; offset 8 gives the true start.
    EXPECT_EQ(
        bank.toHex(' '),
        QByteArray("0c 00 00 00 1a 00 00 00 1c 00 00 00 09 00 03 ff 00 01 00 07 00 00 00 00 00 00 03 00 04"));
}

TEST_F(Device_Image_Test, Not_Well_Formed_Builds_Nothing)
{
    // The text ends inside an element on its third line, which is where the message must point,
    // after the path of the file.
    ASSERT_TRUE(Put_File(Par_Gen(), "<Par_Gen>\n<Port_0_Baud>4</Port_0_Baud>\n<Port_1_Baud>"));
    const Result<Device_Image> image = Build_Device_Image(Par_Gen());
    ASSERT_FALSE(image.Is_Ok());
    EXPECT_TRUE(image.Error_Message().startsWith(Par_Gen() + QStringLiteral(": line 3, column ")))
        << image.Error_Message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Bin("bank.bin")));
}

TEST_F(Device_Image_Test, Builds_Are_Independent_Of_Earlier_Builds)
{
    Par_Gen_Values first = Par_Gen_Missing_File_Defaults();
    first.Device_Type_Type = 2;
    // The first configuration has more IDs, another device type and the gateway switched on, so
    // whatever a builder kept from it would show in the second image.
    first.Port_0_Devices = {"1", "2", "3", "4"};
    first.Port_1_Devices = {"9"};
    first.Ethernet_EN_GAT = true;
    first.Port_Master_TO = "77";
    Par_Gen_Values second = Par_Gen_Missing_File_Defaults();
    second.Port_1_Devices = {"8"};
    second.Port_Master_Serial = 1;

    Save(second);
    // The reference image comes from a builder that has built nothing before.
    Image_Builder alone_builder;
    const Device_Image alone = alone_builder.Build_Device_Image(Par_Gen()).Value();

    Image_Builder builder;
    Save(first);
    const Device_Image first_image = builder.Build_Device_Image(Par_Gen()).Value();
    // Both configurations share one ParGen.xml, so the second has to be saved again before the
    // reused builder reads it.
    Save(second);
    const Device_Image after = builder.Build_Device_Image(Par_Gen()).Value();
    // If the two configurations gave the same record, the comparisons below would prove nothing.
    ASSERT_NE(first_image.Record_Image, alone.Record_Image);
    EXPECT_EQ(after.Bank_Table, alone.Bank_Table);
    EXPECT_EQ(after.Record_Image, alone.Record_Image);
    EXPECT_EQ(after.ID_Tables, alone.ID_Tables);

    // And a configuration without ParGen.xml after one with IDs.
    QFile::remove(Par_Gen());
    // The missing file takes a different path from a saved one, so it gets its own check that the
    // earlier IDs are gone from the tables.
    const Device_Image missing = builder.Build_Device_Image(Par_Gen()).Value();
    EXPECT_EQ(missing.ID_Tables, QByteArray(512, '\xFF'));
    EXPECT_EQ(missing.Record_Image, Image_Builder().Build_Device_Image(Par_Gen()).Value().Record_Image);
}

TEST_F(Device_Image_Test, Writes_Three_Files_Creating_Bin_And_Repeats_Identically)
{
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Port_0_Devices = {"3", "17"};
    Save(v);
    Result<> written = Write_Device_Image(Dir.path(), Build());
    ASSERT_TRUE(written.Is_Ok()) << written.Error_Message().toStdString();
    const QByteArray bank = File_Bytes(Bin("bank.bin"));
    const QByteArray k1 = File_Bytes(Bin("bankK1.bin"));
    const QByteArray k2 = File_Bytes(Bin("bankK2.bin"));
    // 26 bytes of header and settings plus the two IDs of port 0.
    EXPECT_EQ(bank.size(), 28);
    EXPECT_EQ(k1.size(), 2048);
    EXPECT_EQ(k2.size(), 512);
    // Port 0's IDs start at byte 256 of the tables, one byte each (17 is 11 in hex), and unused
    // places hold FF.
    EXPECT_EQ(k2.mid(256, 3), Hex("0311FF"));

    // This time the files exist, so the write has to replace them.
    written = Write_Device_Image(Dir.path(), Build());
    ASSERT_TRUE(written.Is_Ok()) << written.Error_Message().toStdString();
    EXPECT_EQ(File_Bytes(Bin("bank.bin")), bank);
    EXPECT_EQ(File_Bytes(Bin("bankK1.bin")), k1);
    EXPECT_EQ(File_Bytes(Bin("bankK2.bin")), k2);
    // Hidden files are counted too, so a temporary file left behind would make more than three.
    EXPECT_EQ(QDir(Dir.path() + "/bin").entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(Device_Image_Test, Write_Failure_Is_Reported_And_Replaces_No_File)
{
    // This first write, made without ParGen.xml, leaves a bank.bin of 12 bytes. The image written
    // later has an ID and so a longer table, which means that a bank.bin replaced in spite of the
    // failure would differ.
    ASSERT_TRUE(Write_Device_Image(Dir.path(), Build()).Is_Ok());
    const QByteArray old_bank = File_Bytes(Bin("bank.bin"));
    const QByteArray old_k1 = File_Bytes(Bin("bankK1.bin"));

    // bankK2.bin cannot be replaced: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(Bin("bankK2.bin")));
    ASSERT_TRUE(QDir().mkdir(Bin("bankK2.bin")));
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Port_0_Devices = {"42"};
    Save(v);
    const Result<> written = Write_Device_Image(Dir.path(), Build());
    EXPECT_FALSE(written.Is_Ok());
    EXPECT_TRUE(written.Error_Message().contains(QStringLiteral("bankK2.bin")))
        << written.Error_Message().toStdString();
    EXPECT_EQ(File_Bytes(Bin("bank.bin")), old_bank);
    EXPECT_EQ(File_Bytes(Bin("bankK1.bin")), old_k1);
    // bankK2.bin is a folder now and is not listed among the files.
    EXPECT_EQ(QDir(Dir.path() + "/bin").entryList(QDir::Files | QDir::Hidden).size(),
              2); // no temporaries left
}

TEST_F(Device_Image_Test, Bin_That_Cannot_Be_A_Folder_Is_Reported)
{
    // A plain file already has the name the folder needs. The write must report that and leave the
    // file's content alone.
    ASSERT_TRUE(Put_File(Dir.filePath(QStringLiteral("bin")), "not a folder"));
    const Result<> written = Write_Device_Image(Dir.path(), Build());
    EXPECT_FALSE(written.Is_Ok());
    EXPECT_TRUE(written.Error_Message().contains(QStringLiteral("bin")))
        << written.Error_Message().toStdString();
    EXPECT_EQ(File_Bytes(Dir.filePath(QStringLiteral("bin"))), QByteArray("not a folder"));
}

} // namespace
