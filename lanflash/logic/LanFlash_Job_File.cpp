/*
 * Reads the job file into plain structures and supplies the number parsers used on their texts
 * later. Read_LanFlash_Job parses the XML into a tree, and Job_Of copies the job's own values and
 * calls Read_Operation for each operation. Addresses, ports and byte lists stay as text at this
 * stage, so a job with a bad number still loads, and the fault comes to light when that operation
 * is planned.
 */
#include "LanFlash_Job_File.h"

#include "LanFlash_Job_Names.h"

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

// A missing element and a blank one both give an empty string, so callers cannot tell them apart.
QString Text_Of(const Xml_Node& parent, const char* name)
{
    return Raw_Text_Of(parent, name).trimmed();
}

bool Flag_Of(const Xml_Node& parent, const char* name)
{
    // Just "1" sets a flag, with blanks around it allowed; "true", "01" or a missing element leave
    // it off.
    return Text_Of(parent, name) == QLatin1String("1");
}

Job_Operation Read_Operation(const Xml_Node& e)
{
    Job_Operation op;
    op.Go_To_Boot_Before = Flag_Of(e, Job_Element::Go_To_Boot_Before);
    op.Go_To_App_Before = Flag_Of(e, Job_Element::Go_To_App_Before);
    op.IP_Address = Text_Of(e, Job_Element::IP_Address);
    op.Port_Text = Text_Of(e, Job_Element::Port);
    op.Port_Sec_Text = Text_Of(e, Job_Element::Port_Sec);
    op.Erase_Memory = Flag_Of(e, Job_Element::Erase_Memory);
    // A file name is taken as written: blanks may belong to it.
    op.File_Name = Raw_Text_Of(e, Job_Element::File_Name);
    op.Start_Address_Text = Text_Of(e, Job_Element::Start_Address);
    op.Memory_Type = Text_Of(e, Job_Element::Memory_Type);
    op.Bank_Type_Text = Text_Of(e, Job_Element::Bank_Type);
    op.Read_Back = Flag_Of(e, Job_Element::Read_Back);
    op.Write_CSS = Flag_Of(e, Job_Element::Write_CSS);
    op.Address_CSS_Text = Text_Of(e, Job_Element::Address_CSS);
    op.Command_CSS_Text = Text_Of(e, Job_Element::Command_CSS);
    op.Write_Internal_Data = Flag_Of(e, Job_Element::Write_Internal_Data);
    op.WID_Address_Text = Text_Of(e, Job_Element::WID_Address);
    op.WID_Command_Text = Text_Of(e, Job_Element::WID_Command);
    op.WID_Data_Text = Text_Of(e, Job_Element::WID_Data);
    op.Go_To_App_After = Flag_Of(e, Job_Element::Go_To_App_After);
    return op;
}

LanFlash_Job Job_Of(const Xml_Node& root)
{
    LanFlash_Job job;
    job.Version = Text_Of(root, Job_Element::Version);
    job.Title = Text_Of(root, Job_Element::Title);
    job.IP_Address_Dev = Text_Of(root, Job_Element::IP_Address_Dev);
    job.Application_Port_Text = Text_Of(root, Job_Element::Application_Port);
    job.Boot_Port_Text = Text_Of(root, Job_Element::Boot_Port);
    job.Boot_Port_Sec_Text = Text_Of(root, Job_Element::Boot_Port_Sec);
    // A missing or empty Operations element is no error: the list stays empty.
    if (const Xml_Node* operations = root.First_Child(QLatin1String(Job_Element::Operations))) {
        for (const Xml_Node* operation : operations->Children_Named(QLatin1String(Job_Element::Operation)))
            job.Operations << Read_Operation(*operation);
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
    if (!root.Is_Ok())
        return Fail(QStringLiteral("the job file %1 is not well-formed XML: ").arg(path)
                    + root.Error_Message());
    return Job_Of(root.Value());
}

bool Parse_Hex(const QString& text, uint32_t* value)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    // Eight hexadecimal digits fill 32 bits. "0x08000000" passes because its prefix is gone by
    // now; nine digits are refused even when the first is a zero, and so is a bare "0x".
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    // The result goes into a local first, so the caller's value is untouched when the parse fails.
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
    // The check is made on the wider number, before the cast: 65536 would otherwise wrap to 0.
    if (!ok || v == 0 || v > 65535)
        return false;
    *value = uint16_t(v);
    return true;
}

bool Parse_Byte_List(const QString& text, QByteArray* bytes)
{
    bytes->clear();
    // Empty parts are dropped, so "1,,2" gives two bytes. A part holding just a blank is not empty
    // and fails in Parse_Hex, as the end of "1, " does.
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        uint32_t v = 0;
        // After a bad item the bytes before it remain in the array, so a caller must not use them
        // when the result is false.
        if (!Parse_Hex(item, &v) || v > 0xFF)
            return false;
        bytes->append(char(v));
    }
    // A text without any items counts as a failure too.
    return !bytes->isEmpty();
}
