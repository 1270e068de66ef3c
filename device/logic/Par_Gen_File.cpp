/*
 * Reads ParGen.xml through the model, keeping only its values, and writes values by turning them
 * into raw texts first, then into XML bytes that replace the file in one step.
 */
#include "Par_Gen_File.h"
#include "Shallow_Xml.h"
#include "Write_File_Atomic.h"

Result<Par_Gen_Values> Read_Par_Gen_File(const QString& path)
{
    const Result<Par_Gen_Model> model = Read_Par_Gen_Model(path);
    if (!model.Is_Ok())
        return Fail(model.Error_Message());
    return model.Value().Values;
}

QByteArray Par_Gen_Document_Bytes(const Par_Gen_Values& values)
{
    const Par_Gen_Raw stored = Par_Gen_Raw_Of(values);
    Xml_Writer xml;
    xml.Start_Element(Par_Gen_Root_Name);
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        const char* name = Par_Gen_Row_Of(element).Name;
        // Par_Gen_Raw_Of sets a list even when it has no entries, so an empty device list still
        // gets its own element, without children.
        if (const std::optional<Par_Gen_List>& children = stored.List(element)) {
            xml.Start_Element(name);
            for (const Par_Gen_List_Child& child : *children)
                xml.Text_Element(Par_Gen_Entry_Name, child.Text);
            xml.End_Element();
        } else {
            // An element with neither list nor text would still be written, empty, so the root
            // keeps a child for each table row.
            xml.Text_Element(name, stored.Text(element).value_or(QString()));
        }
    }
    xml.End_Element();
    xml.Comment(QLatin1String(Par_Gen_Version_Comment));
    return xml.Bytes() + '\n';
}

Result<> Write_Par_Gen_File(const QString& path, const Par_Gen_Values& values)
{
    return Write_File_Atomic(path, Par_Gen_Document_Bytes(values));
}
