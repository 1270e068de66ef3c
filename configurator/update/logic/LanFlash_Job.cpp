#include "LanFlash_Job.h"

#include "Device_Image.h"
#include "Shallow_Xml.h"
#include "Write_File_Atomic.h"

namespace {

// UDP ports of the device, written once for the job and once per operation.
const QString Boot_Port = QStringLiteral("2008");
const QString Boot_Port_Sec = QStringLiteral("2007");
const QString Application_Port = QStringLiteral("10000");

// One operation of the job, the texts that differ between them.
struct Operation_Texts
{
    QString file_name;
    QString start_address;
    QString bank_type;
    QString write_css;
};

QString Flag_Text(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// An image file's address as the job writes it: "0x" and five hexadecimal digits.
QString Image_Address_Text(uint32_t address)
{
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(5, u'0');
}

QString Image_File(const LanFlash_Job_Input& in, int file)
{
    return in.project_dir + QStringLiteral("/bin/") + QLatin1String(Bank_File_Names[file]);
}

void Add_Operation(Xml_Writer& xml, const Operation_Texts& op, bool read_back, bool go_to_app_after)
{
    xml.Start_Element("Operation");
    xml.Text_Element("Ope_GoToBoot_Before", QStringLiteral("0"));
    xml.Text_Element("Ope_GoToApp_Before", QStringLiteral("0"));
    xml.Text_Element("Ope_IP_Address", QString());
    xml.Text_Element("Ope_Port", Boot_Port);
    xml.Text_Element("Ope_Port_Sec", Boot_Port_Sec);
    xml.Text_Element("Ope_Erase_Memory", QStringLiteral("0"));
    xml.Text_Element("Ope_FileName", op.file_name);
    xml.Text_Element("Ope_Start_Address", op.start_address);
    xml.Text_Element("Ope_Memory_Type", QStringLiteral("0"));
    xml.Text_Element("Ope_Bank_Type", op.bank_type);
    xml.Text_Element("Ope_Read_Back", Flag_Text(read_back));
    xml.Text_Element("Ope_Write_CSS", op.write_css);
    xml.Text_Element("Ope_Address_CSS", QStringLiteral("0x07A00"));
    xml.Text_Element("Ope_Command_CSS", QStringLiteral("0x02"));
    xml.Text_Element("Ope_Write_Internal_Data", QStringLiteral("0"));
    xml.Text_Element("Ope_WID_Address", QStringLiteral("0x07810"));
    xml.Text_Element("Ope_WID_Command", QStringLiteral("0x02"));
    xml.Text_Element("Ope_WID_Data", QStringLiteral("0x00, 0x00, 0x00, 0x01"));
    xml.Text_Element("Ope_GoToApp_After", Flag_Text(go_to_app_after));
    xml.End_Element();
}

QList<Operation_Texts> Operations_Of(const LanFlash_Job_Input& in)
{
    const Operation_Texts firmware{in.master_dir + QStringLiteral("/Sim48270K.sim"), QStringLiteral("0x8000"),
                                   QStringLiteral("1"), QStringLiteral("1")};
    const Operation_Texts part1{Image_File(in, 1), Image_Address_Text(Record_Image_Address),
                                QStringLiteral("2"), QStringLiteral("0")};
    const Operation_Texts part2{Image_File(in, 2), Image_Address_Text(ID_Table_1_Address),
                                QStringLiteral("2"), QStringLiteral("0")};
    switch (in.operation) {
    case 0:
        return {firmware, part1, part2};
    case 1:
        return {firmware};
    case 2:
        return {part1, part2};
    default:
        return {};
    }
}

} // namespace

QByteArray LanFlash_Job_Bytes(const LanFlash_Job_Input& input)
{
    Xml_Writer xml;
    xml.Start_Element("LanFlash");
    xml.Text_Element("Version", QStringLiteral("1000"));
    xml.Text_Element("Title", QStringLiteral("Corvane - ZE48270 Ethernet Update"));
    xml.Text_Element("IP_Address_Dev", input.ip_address);
    xml.Text_Element("Application_Port", Application_Port);
    xml.Text_Element("Boot_Port", Boot_Port);
    xml.Text_Element("Boot_Port_Sec", Boot_Port_Sec);
    xml.Start_Element("Operations");
    const QList<Operation_Texts> ops = Operations_Of(input);
    for (int i = 0; i < ops.size(); ++i)
        Add_Operation(xml, ops[i], input.read_back, i == ops.size() - 1);
    xml.End_Element();
    xml.End_Element();
    return xml.Bytes();
}

Result<> Write_LanFlash_Job(const QString& path, const LanFlash_Job_Input& input)
{
    return Write_File_Atomic(path, LanFlash_Job_Bytes(input));
}
