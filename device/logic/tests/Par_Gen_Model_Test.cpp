// The configuration model: made from values it must be exactly what
// reading the saved file gives, and so must the image built from it.
#include "Device_Image.h"
#include "Image_Of_Values.h"
#include "Par_Gen_File.h"
#include "Par_Gen_Model.h"
#include "Test_Files.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The image as it was built before the model: the values saved as XML
// bytes, parsed again and built from the parsed document.
Image_Bytes Image_Through_Xml(const Par_Gen_Raw& parsed)
{
    Image_Builder builder;
    builder.Build_Bank_Table(&parsed);
    builder.Build_Record_Image(&parsed);
    return {builder.Bank_Table(), builder.Record_Image(), builder.ID_Tables()};
}

struct Values_Case
{
    std::string Name;
    std::function<void(Par_Gen_Values&)> Change; // applied to a new configuration's values
};

QStringList Counted(int count, const QString& prefix = QString())
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << prefix + QString::number(i % 300);
    return list;
}

void Every_Text(Par_Gen_Values& v, const QString& text)
{
    v.Port_Master_TO = text;
    for (int i = 0; i < 4; ++i) {
        v.Ethernet_IP[size_t(i)] = text;
        v.Ethernet_SM[size_t(i)] = text;
        v.Ethernet_GAT[size_t(i)] = text;
    }
    v.Port_0_Devices = {text, text};
    v.Port_1_Devices = {text};
}

const QString Odd_Texts[] = {
    QString(),
    QStringLiteral(" "),
    QStringLiteral("\t\n "),
    QStringLiteral("\r"),
    QStringLiteral(" 12"),
    QStringLiteral("12 "),
    QStringLiteral("12\r"),
    QStringLiteral("1\r\n"),
    QStringLiteral("a<b&c>"),
    QStringLiteral("1\x01"),
    QStringLiteral("\x02"),
    QStringLiteral("-1"),
    QStringLiteral("+7"),
    QStringLiteral("0x10"),
    QStringLiteral("65536"),
    QStringLiteral("99999999999"),
    QStringLiteral("-2147483648"),
    QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92"), // full-width digits
    QString(QChar(0xD800)) + QStringLiteral("5"),  // a lone surrogate
    QStringLiteral("]]>"),
};

std::vector<Values_Case> Cases()
{
    std::vector<Values_Case> cases = {
        {"new configuration", [](Par_Gen_Values&) {}},
        {"missing-element defaults", [](Par_Gen_Values& v) { v = Par_Gen_Missing_Element_Defaults(); }},
        {"type 2 with lists and gateway",
         [](Par_Gen_Values& v) {
             v.Device_Type_Type = 2;
             v.Port_Master_Baud = 3;
             v.Port_Master_Par = 1;
             v.Port_0_Baud = 4;
             v.Port_0_Devices = {"3", "17"};
             v.Port_1_Baud = 7;
             v.Port_1_Par = 2;
             v.Port_1_StopBits = 1;
             v.Port_1_Devices = {"5"};
             v.Ethernet_EN_GAT = true;
             v.Ethernet_GAT = {"10", "0", "0", "254"};
         }},
        {"type 1, master on RS485",
         [](Par_Gen_Values& v) {
             v.Port_Master_Serial = 1;
             v.Port_Master_StopBits = 1;
             v.Port_0_StopBits = 1;
             v.Port_Master_TO = "65000";
         }},
        {"type 0, master on RS232",
         [](Par_Gen_Values& v) {
             v.Device_Type_Type = 0;
             v.Port_1_Devices = {"250", "0"};
         }},
        {"positions outside their lists",
         [](Par_Gen_Values& v) {
             v.Device_Type_Type = 5;
             v.Port_1_Baud = 9;
             v.Port_1_Par = -7;
             v.Port_1_StopBits = 2;
             v.Port_0_Baud = 8;
             v.Port_0_Par = 3;
             v.Port_0_StopBits = 300;
             v.Port_Master_Serial = 2;
             v.Port_Master_Baud = INT_MIN;
             v.Port_Master_Par = INT_MAX;
             v.Port_Master_StopBits = -2;
         }},
        {"every position without a choice",
         [](Par_Gen_Values& v) {
             for (const Par_Gen_Element element : Par_Gen_Elements)
                 if (int* position = v.Position(element))
                     *position = No_Choice;
         }},
        {"type 2, master serial outside its list",
         [](Par_Gen_Values& v) {
             v.Device_Type_Type = 2;
             v.Port_Master_Serial = 7;
         }},
        {"lists of 255, 256 and 257 entries",
         [](Par_Gen_Values& v) {
             v.Port_0_Devices = Counted(256);
             v.Port_1_Devices = Counted(257);
             v.Device_Type_Type = 2;
         }},
        {"lists far past a table",
         [](Par_Gen_Values& v) {
             v.Port_0_Devices = Counted(600);
             v.Port_1_Devices = Counted(255, QStringLiteral("x"));
         }},
        {"list entries that are not numbers",
         [](Par_Gen_Values& v) {
             v.Port_0_Devices = {"abc", "", " ", "260", "-1", "3\x01", "\x01", "1e2"};
             v.Port_1_Devices = {"", ""};
         }},
    };
    for (const QString& text : Odd_Texts) {
        for (const bool gateway : {false, true}) {
            const std::string name = "every text \"" + text.toUtf8().toPercentEncoding().toStdString() + "\""
                                     + (gateway ? " with gateway" : "");
            cases.push_back({name, [text, gateway](Par_Gen_Values& v) {
                                 Every_Text(v, text);
                                 v.Ethernet_EN_GAT = gateway;
                                 v.Device_Type_Type = gateway ? 2 : 1;
                             }});
        }
    }
    return cases;
}

TEST(Par_Gen_Model, Made_From_Values_It_Equals_The_Saved_File_Read_Again)
{
    for (const Values_Case& c : Cases()) {
        Par_Gen_Values values;
        c.Change(values);
        const Result<Par_Gen_Raw> parsed =
            Parse_Par_Gen_Raw(Par_Gen_Document_Bytes(values), QStringLiteral("ParGen.xml"));
        ASSERT_TRUE(parsed.Is_Ok()) << c.Name << ": " << parsed.Error_Message().toStdString();

        const Par_Gen_Model model = Par_Gen_Model_Of(values);
        ASSERT_TRUE(model.Stored.has_value()) << c.Name;
        EXPECT_TRUE(*model.Stored == parsed.Value()) << c.Name;
        EXPECT_EQ(model.Values, Par_Gen_Values_From_Raw(parsed.Value())) << c.Name;

        const Image_Bytes direct = Build_Image_Of_Values(values);
        const Image_Bytes through_xml = Image_Through_Xml(parsed.Value());
        EXPECT_EQ(direct.Bank_Table.toHex(' '), through_xml.Bank_Table.toHex(' ')) << c.Name;
        EXPECT_EQ(direct.Record_Image, through_xml.Record_Image) << c.Name;
        EXPECT_EQ(direct.ID_Tables, through_xml.ID_Tables) << c.Name;
    }
}

TEST(Par_Gen_Model, Without_A_File_Builds_The_Empty_Image)
{
    const Image_Bytes image = Build_Image_Without_Par_Gen();
    EXPECT_EQ(image.Bank_Table, QByteArray::fromHex("0C0000000C0000000C000000"));
    EXPECT_EQ(image.Record_Image.mid(0x7FC), QByteArray::fromHex("930D0000"));
    EXPECT_EQ(image.ID_Tables, QByteArray(512, '\xFF'));
}

class Par_Gen_Model_File : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString Path() const { return Dir.filePath(QStringLiteral("ParGen.xml")); }
};

TEST_F(Par_Gen_Model_File, No_File_Has_No_Stored_Texts_And_The_Values_Of_A_New_Configuration)
{
    const Result<Par_Gen_Model> model = Read_Par_Gen_Model(Path());
    ASSERT_TRUE(model.Is_Ok());
    EXPECT_FALSE(model.Value().Stored.has_value());
    const Par_Gen_Values& v = model.Value().Values;
    // Spelled out here: the table is the only other place that says them.
    EXPECT_EQ(v.Device_Type_Type, 1);
    EXPECT_EQ(v.Port_1_Baud, 7);
    EXPECT_EQ(v.Port_0_Baud, 7);
    EXPECT_EQ(v.Port_Master_Baud, 7);
    EXPECT_EQ(v.Port_1_Par + v.Port_1_StopBits + v.Port_0_Par + v.Port_0_StopBits, 0);
    EXPECT_EQ(v.Port_Master_Serial + v.Port_Master_Par + v.Port_Master_StopBits, 0);
    EXPECT_TRUE(v.Port_0_Devices.isEmpty() && v.Port_1_Devices.isEmpty());
    EXPECT_EQ(v.Port_Master_TO, QStringLiteral("1000"));
    EXPECT_EQ(QStringList(v.Ethernet_IP.begin(), v.Ethernet_IP.end()).join('.'),
              QStringLiteral("192.168.0.10"));
    EXPECT_EQ(QStringList(v.Ethernet_SM.begin(), v.Ethernet_SM.end()).join('.'),
              QStringLiteral("255.255.255.0"));
    EXPECT_EQ(QStringList(v.Ethernet_GAT.begin(), v.Ethernet_GAT.end()).join('.'),
              QStringLiteral("192.168.0.1"));
    EXPECT_FALSE(v.Ethernet_EN_GAT);
    EXPECT_EQ(Par_Gen_Values(), v);
}

TEST_F(Par_Gen_Model_File, Keeps_Each_Text_As_Stored_And_Both_Readings_Of_It)
{
    ASSERT_TRUE(Put_File(
        Path(), "<Par_Gen><Device_Type_Type> 2</Device_Type_Type><Port_0_Baud>9</Port_0_Baud>"
                "<Port_1_Baud><x>1</x></Port_1_Baud><Port_Master_TO>abc</Port_Master_TO>"
                "<Port_0_Devices><Device>3</Device><Other><n>1</n></Other>text<!--note--></Port_0_Devices>"
                "</Par_Gen>"));
    const Result<Par_Gen_Model> model = Read_Par_Gen_Model(Path());
    ASSERT_TRUE(model.Is_Ok()) << model.Error_Message().toStdString();
    ASSERT_TRUE(model.Value().Stored.has_value());
    const Par_Gen_Raw& stored = *model.Value().Stored;
    using E = Par_Gen_Element;
    EXPECT_EQ(stored.Text(E::Device_Type_Type), QStringLiteral(" 2"));
    EXPECT_EQ(stored.Text(E::Port_0_Baud), QStringLiteral("9"));
    EXPECT_FALSE(stored.Text(E::Port_1_Baud).has_value()); // holds an element
    EXPECT_FALSE(stored.Text(E::Port_0_Par).has_value());  // missing
    EXPECT_FALSE(stored.List(E::Port_1_Devices).has_value());
    const Par_Gen_List expected_list = {{"3", false}, {"", true}, {"text", false}, {"note", false}};
    EXPECT_TRUE(stored.List(E::Port_0_Devices) == expected_list);

    const Par_Gen_Values& v = model.Value().Values;
    EXPECT_EQ(v.Device_Type_Type, 0); // " 2" is not a number
    EXPECT_EQ(v.Port_0_Baud, No_Choice);
    EXPECT_EQ(v.Port_1_Baud, 7);
    EXPECT_EQ(v.Port_Master_TO, QStringLiteral("abc"));
    EXPECT_EQ(v.Port_0_Devices, QStringList({"3", "text", "note"}));
}

TEST_F(Par_Gen_Model_File, Not_Well_Formed_Fails_With_The_Place)
{
    ASSERT_TRUE(Put_File(Path(), "<Par_Gen>\n<Port_0_Baud>"));
    const Result<Par_Gen_Model> model = Read_Par_Gen_Model(Path());
    ASSERT_FALSE(model.Is_Ok());
    EXPECT_TRUE(model.Error_Message().startsWith(Path() + QStringLiteral(": line 2, column ")))
        << model.Error_Message().toStdString();
}

} // namespace
