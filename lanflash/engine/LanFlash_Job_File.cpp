#include "LanFlash_Job_File.h"

#include <QDomDocument>
#include <QFile>

namespace {

QString Text_Of(const QDomElement& parent, const char* name)
{
    return parent.firstChildElement(QLatin1String(name)).text().trimmed();
}

bool Flag_Of(const QDomElement& parent, const char* name)
{
    return Text_Of(parent, name) == QLatin1String("1");
}

Job_Operation Read_Operation(const QDomElement& e)
{
    Job_Operation op;
    op.go_to_boot_before = Flag_Of(e, "Ope_GoToBoot_Before");
    op.go_to_app_before = Flag_Of(e, "Ope_GoToApp_Before");
    op.ip_address = Text_Of(e, "Ope_IP_Address");
    op.port_text = Text_Of(e, "Ope_Port");
    op.port_sec_text = Text_Of(e, "Ope_Port_Sec");
    op.erase_memory = Flag_Of(e, "Ope_Erase_Memory");
    // A file name is taken as written: blanks may belong to it.
    op.file_name = e.firstChildElement(QStringLiteral("Ope_FileName")).text();
    op.start_address_text = Text_Of(e, "Ope_Start_Address");
    op.memory_type = Text_Of(e, "Ope_Memory_Type");
    op.bank_type_text = Text_Of(e, "Ope_Bank_Type");
    op.read_back = Flag_Of(e, "Ope_Read_Back");
    op.write_css = Flag_Of(e, "Ope_Write_CSS");
    op.address_css_text = Text_Of(e, "Ope_Address_CSS");
    op.command_css_text = Text_Of(e, "Ope_Command_CSS");
    op.write_internal_data = Flag_Of(e, "Ope_Write_Internal_Data");
    op.wid_address_text = Text_Of(e, "Ope_WID_Address");
    op.wid_command_text = Text_Of(e, "Ope_WID_Command");
    op.wid_data_text = Text_Of(e, "Ope_WID_Data");
    op.go_to_app_after = Flag_Of(e, "Ope_GoToApp_After");
    return op;
}

} // namespace

Job_Read_Result Read_LanFlash_Job(const QString& path)
{
    Job_Read_Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot open the job file %1: %2").arg(path, file.errorString());
        return result;
    }
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&file, &message, &line, &column)) {
        result.error = QStringLiteral("the job file %1 is not well-formed XML: %2 (line %3, column %4)")
                           .arg(path, message)
                           .arg(line)
                           .arg(column);
        return result;
    }
    const QDomElement root = doc.documentElement();
    LanFlash_Job& job = result.job;
    job.version = Text_Of(root, "Version");
    job.title = Text_Of(root, "Title");
    job.ip_address_dev = Text_Of(root, "IP_Address_Dev");
    job.application_port_text = Text_Of(root, "Application_Port");
    job.boot_port_text = Text_Of(root, "Boot_Port");
    job.boot_port_sec_text = Text_Of(root, "Boot_Port_Sec");
    const QDomElement ops = root.firstChildElement(QStringLiteral("Operations"));
    for (QDomElement e = ops.firstChildElement(QStringLiteral("Operation")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Operation")))
        job.operations << Read_Operation(e);
    result.ok = true;
    return result;
}

bool Parse_Hex(const QString& text, uint32_t* value)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    if (!ok)
        return false;
    *value = v;
    return true;
}

bool Parse_Port(const QString& text, uint16_t* value)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 10);
    if (!ok || v == 0 || v > 65535)
        return false;
    *value = uint16_t(v);
    return true;
}

bool Parse_Byte_List(const QString& text, QByteArray* bytes)
{
    bytes->clear();
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        uint32_t v = 0;
        if (!Parse_Hex(item, &v) || v > 0xFF)
            return false;
        bytes->append(char(v));
    }
    return !bytes->isEmpty();
}
