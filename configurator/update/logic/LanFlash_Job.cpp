#include "LanFlash_Job.h"

#include <QDomDocument>
#include <QSaveFile>

namespace {

// One operation of the job, the texts that differ between them.
struct Operation_Texts
{
    QString file_name;
    QString start_address;
    QString bank_type;
    QString write_css;
};

void Add_Text(QDomDocument& doc, QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement e = doc.createElement(name);
    if (!text.isEmpty())
        e.appendChild(doc.createTextNode(text));
    parent.appendChild(e);
}

void Add_Operation(QDomDocument& doc, QDomElement& operations, const Operation_Texts& op, bool read_back,
                   bool go_to_app_after)
{
    QDomElement e = doc.createElement(QStringLiteral("Operation"));
    Add_Text(doc, e, QStringLiteral("Ope_GoToBoot_Before"), QStringLiteral("0"));
    Add_Text(doc, e, QStringLiteral("Ope_GoToApp_Before"), QStringLiteral("0"));
    Add_Text(doc, e, QStringLiteral("Ope_IP_Address"), QString());
    Add_Text(doc, e, QStringLiteral("Ope_Port"), QStringLiteral("2008"));
    Add_Text(doc, e, QStringLiteral("Ope_Port_Sec"), QStringLiteral("2007"));
    Add_Text(doc, e, QStringLiteral("Ope_Erase_Memory"), QStringLiteral("0"));
    Add_Text(doc, e, QStringLiteral("Ope_FileName"), op.file_name);
    Add_Text(doc, e, QStringLiteral("Ope_Start_Address"), op.start_address);
    Add_Text(doc, e, QStringLiteral("Ope_Memory_Type"), QStringLiteral("0"));
    Add_Text(doc, e, QStringLiteral("Ope_Bank_Type"), op.bank_type);
    Add_Text(doc, e, QStringLiteral("Ope_Read_Back"), read_back ? QStringLiteral("1") : QStringLiteral("0"));
    Add_Text(doc, e, QStringLiteral("Ope_Write_CSS"), op.write_css);
    Add_Text(doc, e, QStringLiteral("Ope_Address_CSS"), QStringLiteral("0x07A00"));
    Add_Text(doc, e, QStringLiteral("Ope_Command_CSS"), QStringLiteral("0x02"));
    Add_Text(doc, e, QStringLiteral("Ope_Write_Internal_Data"), QStringLiteral("0"));
    Add_Text(doc, e, QStringLiteral("Ope_WID_Address"), QStringLiteral("0x07810"));
    Add_Text(doc, e, QStringLiteral("Ope_WID_Command"), QStringLiteral("0x02"));
    Add_Text(doc, e, QStringLiteral("Ope_WID_Data"), QStringLiteral("0x00, 0x00, 0x00, 0x01"));
    Add_Text(doc, e, QStringLiteral("Ope_GoToApp_After"),
             go_to_app_after ? QStringLiteral("1") : QStringLiteral("0"));
    operations.appendChild(e);
}

QList<Operation_Texts> Operations_Of(const LanFlash_Job_Input& in)
{
    const Operation_Texts firmware{in.master_dir + QStringLiteral("/Sim48270K.sim"), QStringLiteral("0x8000"),
                                   QStringLiteral("1"), QStringLiteral("1")};
    const Operation_Texts part1{in.project_dir + QStringLiteral("/bin/bankK1.bin"), QStringLiteral("0x07000"),
                                QStringLiteral("2"), QStringLiteral("0")};
    const Operation_Texts part2{in.project_dir + QStringLiteral("/bin/bankK2.bin"), QStringLiteral("0x80000"),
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
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("LanFlash"));
    doc.appendChild(root);
    Add_Text(doc, root, QStringLiteral("Version"), QStringLiteral("1000"));
    Add_Text(doc, root, QStringLiteral("Title"), QStringLiteral("Corvane - ZE48270 Ethernet Update"));
    Add_Text(doc, root, QStringLiteral("IP_Address_Dev"), input.ip_address);
    Add_Text(doc, root, QStringLiteral("Application_Port"), QStringLiteral("10000"));
    Add_Text(doc, root, QStringLiteral("Boot_Port"), QStringLiteral("2008"));
    Add_Text(doc, root, QStringLiteral("Boot_Port_Sec"), QStringLiteral("2007"));
    QDomElement operations = doc.createElement(QStringLiteral("Operations"));
    root.appendChild(operations);
    const QList<Operation_Texts> ops = Operations_Of(input);
    for (int i = 0; i < ops.size(); ++i)
        Add_Operation(doc, operations, ops[i], input.read_back, i == ops.size() - 1);
    return doc.toByteArray(-1);
}

bool Write_LanFlash_Job(const QString& path, const LanFlash_Job_Input& input, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = LanFlash_Job_Bytes(input);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
