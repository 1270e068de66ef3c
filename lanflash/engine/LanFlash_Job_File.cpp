/*
 * Reads a job file into plain structures and converts the texts it holds into numbers.
 * Read_LanFlash_Job parses the XML, and Job_Of and Read_Operation copy the values out, nearly all
 * of them still as text. A missing element gives an empty text or a false flag, not an error. The
 * Parse functions run later, when an operation uses the value, so a bad number fails that
 * operation and not the reading of the file.
 */
#include "LanFlash_Job_File.h"

#include "Shallow_Xml.h"

#include <QFile>

namespace {

// The text of the first child element called name, all text inside it
// joined; empty when there is none.
QString Raw_Text_Of(const Xml_Node& parent, const char* name)
{
    const Xml_Node* child = parent.First_Child(QLatin1String(name));
    return child ? child->All_Text() : QString();
}

QString Text_Of(const Xml_Node& parent, const char* name)
{
    return Raw_Text_Of(parent, name).trimmed();
}

// Only the text "1" sets a flag; "true", "0" and a missing element all give false.
bool Flag_Of(const Xml_Node& parent, const char* name)
{
    return Text_Of(parent, name) == QLatin1String("1");
}

Job_Operation Read_Operation(const Xml_Node& e)
{
    Job_Operation op;
    op.go_to_boot_before = Flag_Of(e, "Ope_GoToBoot_Before");
    op.go_to_app_before = Flag_Of(e, "Ope_GoToApp_Before");
    op.ip_address = Text_Of(e, "Ope_IP_Address");
    op.port_text = Text_Of(e, "Ope_Port");
    op.port_sec_text = Text_Of(e, "Ope_Port_Sec");
    op.erase_memory = Flag_Of(e, "Ope_Erase_Memory");
    // A file name is taken as written: blanks may belong to it.
    op.file_name = Raw_Text_Of(e, "Ope_FileName");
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

LanFlash_Job Job_Of(const Xml_Node& root)
{
    LanFlash_Job job;
    job.version = Text_Of(root, "Version");
    job.title = Text_Of(root, "Title");
    job.ip_address_dev = Text_Of(root, "IP_Address_Dev");
    job.application_port_text = Text_Of(root, "Application_Port");
    job.boot_port_text = Text_Of(root, "Boot_Port");
    job.boot_port_sec_text = Text_Of(root, "Boot_Port_Sec");
    // Without an Operations element the list stays empty, and the job still counts as read.
    if (const Xml_Node* operations = root.First_Child(u"Operations")) {
        for (const Xml_Node* operation : operations->Children_Named(u"Operation"))
            job.operations << Read_Operation(*operation);
    }
    return job;
}

} // namespace

Result<LanFlash_Job> Read_LanFlash_Job(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot open the job file %1: %2").arg(path, file.errorString()));
    // Read as a stream: a damaged file nested thousands of levels deep
    // costs no more than its length.
    const Result<Xml_Node> root =
        Read_Shallow_Xml(&file, Xml_Root::First_Element, QStringLiteral("%3 (line %1, column %2)"));
    // The reader's message is appended after the path has been filled in, so percent signs in it
    // are not taken for placeholders.
    if (!root.Is_Ok())
        return Fail(QStringLiteral("the job file %1 is not well-formed XML: ").arg(path)
                    + root.Error_Message());
    return Job_Of(root.Value());
}

// "0x8000" and "8000" both give 32768. On failure the value is left untouched.
bool Parse_Hex(const QString& text, uint32_t* value)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    // Eight digits are the most that fit 32 bits. The empty test also catches a bare "0x".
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
    // Port 0 cannot be addressed, and 65536 would become 0 in the cast below.
    if (!ok || v == 0 || v > 65535)
        return false;
    *value = uint16_t(v);
    return true;
}

// Each item follows Parse_Hex, so blanks around it are allowed and "10" means 16. Empty items are
// skipped: "1,,2" gives two bytes. When an item is bad, the bytes before it remain in the output,
// so use it only after a true result.
bool Parse_Byte_List(const QString& text, QByteArray* bytes)
{
    bytes->clear();
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        uint32_t v = 0;
        if (!Parse_Hex(item, &v) || v > 0xFF)
            return false;
        bytes->append(char(v));
    }
    // A list without any item counts as a failure, so a caller that gets true has at least one
    // byte to write.
    return !bytes->isEmpty();
}
