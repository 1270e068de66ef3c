/*
 * Turns the bytes of a ParGen.xml into a Par_Gen_Raw without converting the texts.
 * Read_Par_Gen_Raw checks that the file exists, reads it under a size limit and hands the bytes to
 * Parse_Par_Gen_Raw, whose XML tree Raw_Of copies into two arrays indexed by element. Failures
 * travel back as messages in the Result, while a missing file is a success that holds no document.
 */
#include "Par_Gen_Raw.h"
#include "Read_Bounded.h"
#include "Shallow_Xml.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The text of an element that holds no elements.
std::optional<QString> Readable_Text(const Xml_Node& element)
{
    if (element.Holds_Elements())
        return std::nullopt;
    return element.Own_Text();
}

// The child nodes of a list element: elements of any name, text, comments,
// processing instructions; blank runs left out.
Par_Gen_List List_Children(const Xml_Node& list)
{
    Par_Gen_List children;
    for (const Xml_Node& node : list.Children) {
        if (node.Type == Xml_Node::Kind::Element) {
            // An element that holds elements keeps its place in the list with an empty text and
            // the flag set, so a reader can tell it from an element that is merely empty.
            const std::optional<QString> text = Readable_Text(node);
            children.push_back(Par_Gen_List_Child{text.value_or(QString()), !text});
        } else if (!node.Is_Whitespace) {
            // Whitespace-only text between elements is layout, not a node.
            children.push_back(Par_Gen_List_Child{node.Text, false});
        }
    }
    return children;
}

Par_Gen_Raw Raw_Of(const Xml_Node& root)
{
    Par_Gen_Raw raw;
    // The walk follows the element table, not the document, so unknown elements are ignored and a
    // missing one leaves its slot at std::nullopt.
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        const Xml_Node* node = root.First_Child(Par_Gen_Name(element));
        if (!node)
            continue;
        // A list element that is present but empty stores an empty vector, which differs from the
        // std::nullopt of a missing one.
        if (Par_Gen_Row_Of(element).Kind == Par_Gen_Kind::List)
            raw.Set_List(element, List_Children(*node));
        else
            raw.Set_Text(element, Readable_Text(*node));
    }
    return raw;
}

} // namespace

const std::optional<QString>& Par_Gen_Raw::Text(Par_Gen_Element element) const
{
    // The enumerator is the array index, so the values of Par_Gen_Element must stay within 0 to
    // Par_Gen_Element_Count - 1.
    return Texts[static_cast<size_t>(element)];
}

const std::optional<Par_Gen_List>& Par_Gen_Raw::List(Par_Gen_Element element) const
{
    return Lists[static_cast<size_t>(element)];
}

void Par_Gen_Raw::Set_Text(Par_Gen_Element element, std::optional<QString> text)
{
    Texts[static_cast<size_t>(element)] = std::move(text);
}

void Par_Gen_Raw::Set_List(Par_Gen_Element element, std::optional<Par_Gen_List> children)
{
    Lists[static_cast<size_t>(element)] = std::move(children);
}

bool Par_Gen_Raw::operator==(const Par_Gen_Raw& other) const
{
    return Texts == other.Texts && Lists == other.Lists;
}

Result<Par_Gen_Raw> Parse_Par_Gen_Raw(const QByteArray& bytes, const QString& source_name)
{
    const Result<Xml_Node> root = Read_Shallow_Xml(bytes, Xml_Root::First_Node);
    if (!root.Is_Ok())
        return Fail(source_name + QStringLiteral(": ") + root.Error_Message());
    return Raw_Of(root.Value());
}

Result<std::optional<Par_Gen_Raw>> Read_Par_Gen_Raw(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::optional<Par_Gen_Raw>();
    const Result<QByteArray> bytes =
        Read_File_Bounded(path, Read_Bounds{Par_Gen_File_Limit, QStringLiteral("ParGen.xml"), nullptr});
    if (!bytes)
        return Fail(bytes.Error_Message());
    Result<Par_Gen_Raw> raw = Parse_Par_Gen_Raw(bytes.Value(), path);
    // The message already starts with the path, passed above as source_name, so it goes on without
    // a second prefix.
    if (!raw.Is_Ok())
        return Fail(raw.Error_Message());
    return std::optional<Par_Gen_Raw>(std::move(raw.Value()));
}
