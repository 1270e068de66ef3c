// ParGen.xml: exact written text, lenient reading, round trip, damaged files.
#include "Par_Gen_File.h"
#include "Test_Files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class Par_Gen_File_Test : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString Path() const { return Dir.filePath(QStringLiteral("ParGen.xml")); }

    Par_Gen_Values Read_Back(const QByteArray& bytes)
    {
        EXPECT_TRUE(Put_File(Path(), bytes));
        const Result<Par_Gen_Values> result = Read_Par_Gen_File(Path());
        EXPECT_TRUE(result.Is_Ok()) << result.Error_Message().toStdString();
        return result.Value_Or(Par_Gen_Values());
    }
};

Par_Gen_Values Known_Values()
{
    Par_Gen_Values v;
    v.Device_Type_Type = 2;
    v.Port_1_Baud = 7;
    v.Port_1_Par = 2;
    v.Port_1_StopBits = 1;
    v.Port_1_Devices = {QStringLiteral("5")};
    v.Port_0_Baud = 4;
    v.Port_0_Par = 0;
    v.Port_0_StopBits = 0;
    v.Port_0_Devices = {QStringLiteral("3"), QStringLiteral("17")};
    v.Port_Master_Serial = 1;
    v.Port_Master_Baud = No_Choice;
    v.Port_Master_Par = 1;
    v.Port_Master_StopBits = 0;
    v.Port_Master_TO = QStringLiteral("65000");
    v.Ethernet_IP = {"10", "0", "0", "7"};
    v.Ethernet_SM = {"255", "255", "0", "0"};
    v.Ethernet_GAT = {"10", "0", "0", "1"};
    v.Ethernet_EN_GAT = true;
    return v;
}

TEST_F(Par_Gen_File_Test, Writes_The_Exact_Document)
{
    const Result<> written = Write_Par_Gen_File(Path(), Known_Values());
    ASSERT_TRUE(written.Is_Ok()) << written.Error_Message().toStdString();
    const QByteArray expected =
        "<Par_Gen><Device_Type_Type>2</Device_Type_Type><Port_1_Baud>7</Port_1_Baud>"
        "<Port_1_Par>2</Port_1_Par><Port_1_StopBits>1</Port_1_StopBits>"
        "<Port_1_Devices><Device>5</Device></Port_1_Devices>"
        "<Port_0_Baud>4</Port_0_Baud><Port_0_Par>0</Port_0_Par><Port_0_StopBits>0</Port_0_StopBits>"
        "<Port_0_Devices><Device>3</Device><Device>17</Device></Port_0_Devices>"
        "<Port_Master_Serial>1</Port_Master_Serial><Port_Master_Baud>-1</Port_Master_Baud>"
        "<Port_Master_Par>1</Port_Master_Par><Port_Master_StopBits>0</Port_Master_StopBits>"
        "<Port_Master_TO>65000</Port_Master_TO>"
        "<Ethernet_IP1>10</Ethernet_IP1><Ethernet_IP2>0</Ethernet_IP2>"
        "<Ethernet_IP3>0</Ethernet_IP3><Ethernet_IP4>7</Ethernet_IP4>"
        "<Ethernet_SM1>255</Ethernet_SM1><Ethernet_SM2>255</Ethernet_SM2>"
        "<Ethernet_SM3>0</Ethernet_SM3><Ethernet_SM4>0</Ethernet_SM4>"
        "<Ethernet_GAT1>10</Ethernet_GAT1><Ethernet_GAT2>0</Ethernet_GAT2>"
        "<Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>1</Ethernet_GAT4>"
        "<Ethernet_EN_GAT>1</Ethernet_EN_GAT></Par_Gen><!--SW_VERSION = 2.100-->\n";
    EXPECT_EQ(File_Bytes(Path()).toStdString(), expected.toStdString());
}

TEST_F(Par_Gen_File_Test, Saving_Twice_Gives_The_Same_Bytes_And_Reads_Back_Every_Value)
{
    Par_Gen_Values v = Known_Values();
    v.Port_Master_Baud = 3;
    v.Port_1_Devices = {QStringLiteral("07"), QString(), QStringLiteral("a<b&c>")};
    v.Ethernet_IP[2] = QStringLiteral("256"); // out of range values are kept as typed
    ASSERT_TRUE(Write_Par_Gen_File(Path(), v).Is_Ok());
    const QByteArray first = File_Bytes(Path());
    const Result<Par_Gen_Values> read = Read_Par_Gen_File(Path());
    ASSERT_TRUE(read.Is_Ok());
    EXPECT_EQ(read.Value(), v);
    ASSERT_TRUE(Write_Par_Gen_File(Path(), read.Value()).Is_Ok());
    EXPECT_EQ(File_Bytes(Path()), first);
}

TEST_F(Par_Gen_File_Test, Missing_File_And_Empty_Root_Differ_Only_In_Device_Type)
{
    const Result<Par_Gen_Values> missing = Read_Par_Gen_File(Path());
    ASSERT_TRUE(missing.Is_Ok());
    EXPECT_EQ(missing.Value(), Par_Gen_Missing_File_Defaults());
    EXPECT_EQ(missing.Value().Device_Type_Type, 1);
    EXPECT_EQ(missing.Value().Port_Master_TO, QStringLiteral("1000"));

    Par_Gen_Values expected = missing.Value();
    expected.Device_Type_Type = 0;
    EXPECT_EQ(Read_Back("<Par_Gen/>"), expected);
}

struct Read_Case
{
    const char* Name;
    const char* Children;                        // placed inside <Par_Gen>
    std::function<void(Par_Gen_Values&)> Expect; // applied to the missing-element defaults
};

class Par_Gen_Read_Table : public Par_Gen_File_Test, public ::testing::WithParamInterface<Read_Case>
{};

TEST_P(Par_Gen_Read_Table, Reads_Each_Element_On_Its_Own)
{
    Par_Gen_Values expected = Par_Gen_Missing_Element_Defaults();
    GetParam().Expect(expected);
    const QByteArray document = QByteArray("<Par_Gen>") + GetParam().Children + "</Par_Gen>";
    EXPECT_EQ(Read_Back(document), expected);
}

const Read_Case Read_Cases[] = {
    {"baud_not_a_number_takes_default", "<Port_1_Baud>x</Port_1_Baud>", [](Par_Gen_Values&) {}},
    {"baud_outside_list_has_no_choice", "<Port_1_Baud>9</Port_1_Baud>",
     [](Par_Gen_Values& v) { v.Port_1_Baud = No_Choice; }},
    {"negative_position_has_no_choice", "<Port_0_Par>-5</Port_0_Par>",
     [](Par_Gen_Values& v) { v.Port_0_Par = No_Choice; }},
    {"device_type_2", "<Device_Type_Type>2</Device_Type_Type>",
     [](Par_Gen_Values& v) { v.Device_Type_Type = 2; }},
    {"blank_inside_number_is_not_a_number", "<Port_Master_Baud>6 5</Port_Master_Baud>",
     [](Par_Gen_Values&) {}},
    {"leading_blank_is_not_a_number", "<Port_Master_Par> 1</Port_Master_Par>", [](Par_Gen_Values&) {}},
    {"time_out_text_kept", "<Port_Master_TO>abc</Port_Master_TO>",
     [](Par_Gen_Values& v) { v.Port_Master_TO = QStringLiteral("abc"); }},
    {"empty_text_element", "<Ethernet_IP1/>", [](Par_Gen_Values& v) { v.Ethernet_IP[0] = QString(); }},
    {"element_holding_elements_takes_default",
     "<Ethernet_SM4><a>1</a></Ethernet_SM4><Port_1_Baud><b/></Port_1_Baud>", [](Par_Gen_Values&) {}},
    {"gateway_yes_is_not_in_use", "<Ethernet_EN_GAT>yes</Ethernet_EN_GAT>", [](Par_Gen_Values&) {}},
    {"gateway_true_is_not_in_use", "<Ethernet_EN_GAT>true</Ethernet_EN_GAT>", [](Par_Gen_Values&) {}},
    {"gateway_1_is_in_use", "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>",
     [](Par_Gen_Values& v) { v.Ethernet_EN_GAT = true; }},
    {"list_children_of_any_name_and_empty_ones",
     "<Port_0_Devices><Device>3</Device><Other>17</Other><Device/><X><Y>1</Y></X><Device>abc</Device></"
     "Port_0_Devices>",
     [](Par_Gen_Values& v) {
         v.Port_0_Devices = {"3", "17", "", "abc"};
     }},
    {"list_comments_instructions_and_text_are_entries_too",
     "<Port_1_Devices><!--5--> <?pi 6?>7<Device>8</Device></Port_1_Devices>",
     [](Par_Gen_Values& v) {
         v.Port_1_Devices = {"5", "6", "7", "8"};
     }},
    {"whitespace_between_elements_ignored",
     "\n  <Port_1_Devices>\n    <Device>4</Device>\n  </Port_1_Devices>\n  <Port_1_Par>2</Port_1_Par>\n",
     [](Par_Gen_Values& v) {
         v.Port_1_Devices = {"4"};
         v.Port_1_Par = 2;
     }},
    {"elements_in_any_order_first_one_wins",
     "<Port_Master_TO>5</Port_Master_TO><Device_Type_Type>1</Device_Type_Type><Port_Master_TO>6</"
     "Port_Master_TO>",
     [](Par_Gen_Values& v) {
         v.Port_Master_TO = "5";
         v.Device_Type_Type = 1;
     }},
    {"nested_parameter_is_not_a_child_of_the_root", "<Group><Device_Type_Type>2</Device_Type_Type></Group>",
     [](Par_Gen_Values&) {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Par_Gen_Read_Table, ::testing::ValuesIn(Read_Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Par_Gen_File_Test, Root_Is_The_First_Node_Whatever_Its_Name)
{
    EXPECT_EQ(Read_Back("<Other><Device_Type_Type>2</Device_Type_Type></Other>").Device_Type_Type, 2);
    // A leading comment or declaration is the first node: none of the parameters is found.
    EXPECT_EQ(Read_Back("<!--c--><Par_Gen><Device_Type_Type>2</Device_Type_Type></Par_Gen>"),
              Par_Gen_Missing_Element_Defaults());
    EXPECT_EQ(Read_Back("<?xml version=\"1.0\"?><Par_Gen><Device_Type_Type>2</Device_Type_Type></Par_Gen>"),
              Par_Gen_Missing_Element_Defaults());
    // Whitespace before the root is no node.
    EXPECT_EQ(Read_Back("\n  <Par_Gen><Device_Type_Type>2</Device_Type_Type></Par_Gen>\n").Device_Type_Type,
              2);
}

TEST_F(Par_Gen_File_Test, Not_Well_Formed_Reports_Line_And_Column)
{
    ASSERT_TRUE(Put_File(
        Path(), "<Par_Gen>\n<Port_1_Baud>3</Port_1_Baud>\n<Port_0_Baud>4</Port_1_Baud>\n</Par_Gen>"));
    const Result<Par_Gen_Values> result = Read_Par_Gen_File(Path());
    ASSERT_FALSE(result.Is_Ok());
    const QRegularExpression where(QStringLiteral("^(.*): line 3, column [1-9][0-9]*: \\S"));
    const QRegularExpressionMatch match = where.match(result.Error_Message());
    ASSERT_TRUE(match.hasMatch()) << result.Error_Message().toStdString();
    EXPECT_EQ(match.captured(1), Path());
}

TEST_F(Par_Gen_File_Test, A_Folder_In_Place_Of_The_File_Is_Reported_Not_Read)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("ParGen.xml")));
    const Result<Par_Gen_Values> result = Read_Par_Gen_File(Path());
    ASSERT_FALSE(result.Is_Ok());
    EXPECT_TRUE(result.Error_Message().startsWith(Path() + QStringLiteral(": ")))
        << result.Error_Message().toStdString();
}

TEST_F(Par_Gen_File_Test, Write_Failure_Is_Reported_And_Leaves_The_Old_File)
{
    const Result<> gone = Write_Par_Gen_File(Dir.filePath(QStringLiteral("gone/ParGen.xml")), Known_Values());
    EXPECT_FALSE(gone.Is_Ok());
    EXPECT_TRUE(gone.Error_Message().contains(QStringLiteral("gone/ParGen.xml")))
        << gone.Error_Message().toStdString();

    // A folder where the file should go: the rename fails, the folder stays.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("ParGen.xml")));
    const Result<> blocked = Write_Par_Gen_File(Path(), Known_Values());
    EXPECT_FALSE(blocked.Is_Ok());
    EXPECT_FALSE(blocked.Error_Message().isEmpty());
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(Par_Gen_File_Test, Hand_Edited_Extremes_Do_Not_Break_Reading)
{
    QByteArray list;
    for (int i = 0; i < 5000; ++i)
        list += "<Device>" + QByteArray::number(i) + "</Device>";
    // Far deeper than any stack could follow one level per call.
    QByteArray nested;
    for (int i = 0; i < 300000; ++i)
        nested += "<n>";
    for (int i = 0; i < 300000; ++i)
        nested += "</n>";
    const QByteArray huge(2'000'000, '7');
    const Par_Gen_Values v = Read_Back(
        "<Par_Gen><Port_0_Devices>" + list + "</Port_0_Devices><Port_1_Devices>" + nested
        + "</Port_1_Devices><Port_Master_TO>" + huge + "</Port_Master_TO><Port_0_Baud>" + huge
        + "</Port_0_Baud><Ethernet_IP1>" + nested + "</Ethernet_IP1><Port_1_Par>2</Port_1_Par></Par_Gen>");
    EXPECT_EQ(v.Port_0_Devices.size(), 5000);
    EXPECT_EQ(v.Port_0_Devices.last(), QStringLiteral("4999"));
    EXPECT_TRUE(v.Port_1_Devices.isEmpty());
    EXPECT_EQ(v.Ethernet_IP[0], QStringLiteral("192"));
    EXPECT_EQ(v.Port_1_Par, 2);
    EXPECT_EQ(v.Port_Master_TO.size(), huge.size());
    EXPECT_EQ(v.Port_0_Baud, 7); // too large to be a number
}

TEST_F(Par_Gen_File_Test, Control_Characters_Are_Dropped_So_The_File_Stays_Readable)
{
    Par_Gen_Values v = Known_Values();
    v.Port_Master_TO = QStringLiteral("12\x01"
                                      "3");
    v.Ethernet_IP[0] = QStringLiteral("1\r2");
    ASSERT_TRUE(Write_Par_Gen_File(Path(), v).Is_Ok());
    const Result<Par_Gen_Values> read = Read_Par_Gen_File(Path());
    ASSERT_TRUE(read.Is_Ok());
    EXPECT_EQ(read.Value().Port_Master_TO, QStringLiteral("123"));
    EXPECT_EQ(read.Value().Ethernet_IP[0], QStringLiteral("1\r2"));
}

TEST(Parse_Int_Or, Accepts_Only_Plain_Decimal_Numbers)
{
    EXPECT_EQ(Parse_Int_Or("0", 9), 0);
    EXPECT_EQ(Parse_Int_Or("07", 9), 7);
    EXPECT_EQ(Parse_Int_Or("-1", 9), -1);
    EXPECT_EQ(Parse_Int_Or("+5", 9), 5);
    EXPECT_EQ(Parse_Int_Or("2147483647", 9), 2147483647);
    EXPECT_EQ(Parse_Int_Or("-2147483648", 9), -2147483647 - 1);
    for (const char* bad : {"", "-", "abc", " 2", "2 ", "6 5", "0x10", "2147483648", "1e3", "٣"})
        EXPECT_EQ(Parse_Int_Or(QString::fromUtf8(bad), 9), 9) << bad;
}

} // namespace
