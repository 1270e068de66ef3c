/*
 * Parses ParGen.xml into a flat list of the root's child elements, looked up by name.
 * Read_Par_Gen_Raw tells a missing file from an unreadable one and hands the bytes to
 * Parse_Par_Gen_Raw, where Stream_Parser collects one element at a time in Current and gives it to
 * Par_Gen_Raw when its end tag arrives. The nesting depth decides what each token means. A
 * document with a node ahead of its root still parses with status Read but yields no elements, so
 * its readers fall back to their missing-element handling.
 */
#include "Par_Gen_Raw.h"
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

// The document is read as a stream and only the three levels below the
// root are kept: a hand-edited file nested thousands of levels deep costs
// nothing and cannot exhaust the stack, as a full document tree would.

namespace {

using Element = Par_Gen_Raw::Element;

// Levels counted from the document: 1 the root, 2 a parameter element,
// 3 an entry of a device list, 4 and deeper: inside an entry.
class Stream_Parser
{
public:
    explicit Stream_Parser(const QByteArray& bytes) : Reader(bytes) {}

    bool Run(Par_Gen_Raw& raw)
    {
        while (!Reader.atEnd()) {
            Reader.readNext();
            switch (Reader.tokenType()) {
            case QXmlStreamReader::StartDocument:
                // An XML declaration is a node of its own ahead of the root.
                if (!Reader.documentVersion().isEmpty())
                    Node_Before_Root();
                break;
            case QXmlStreamReader::StartElement:
                Start_Element();
                break;
            case QXmlStreamReader::EndElement:
                End_Element(raw);
                break;
            case QXmlStreamReader::Characters:
                Characters();
                break;
            case QXmlStreamReader::Comment:
                Other_Node(Reader.text().toString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                Other_Node(Reader.processingInstructionData().toString());
                break;
            case QXmlStreamReader::DTD:
                Node_Before_Root();
                break;
            default:
                break;
            }
        }
        return !Reader.hasError();
    }

    // Public because Parse_Par_Gen_Raw reads the error position and message from it after Run has
    // returned false.
    QXmlStreamReader Reader;

private:
    void Node_Before_Root()
    {
        if (Depth == 0)
            Root_Seen = true; // the first node is not an element: no parameters
    }

    void Start_Element()
    {
        // Counted before the tests here, and taken back after the test in End_Element, so both see
        // an element at the same level.
        ++Depth;
        if (Depth == 1) {
            // False when a declaration, DTD, comment or processing instruction came first;
            // End_Element then drops every parameter element.
            Root_Is_Element = !Root_Seen;
            Root_Seen = true;
        } else if (Depth == 2) {
            Current = Element{};
            Current.Name = Reader.name().toString();
        } else if (Depth == 3) {
            Current.Holds_Elements = true;
            Current.Children.push_back(Par_Gen_List_Child{});
        } else if (Depth == 4) {
            // An element inside a list entry makes the entry unreadable: text gathered so far is
            // dropped, and the flag keeps Characters from adding more.
            Current.Children.back().Holds_Elements = true;
            Current.Children.back().Text.clear();
        }
    }

    void End_Element(Par_Gen_Raw& raw)
    {
        if (Depth == 2 && Root_Is_Element) {
            // Text ahead of the first child element was gathered before the flag was set, so it is
            // cleared here.
            if (Current.Holds_Elements)
                Current.Text.clear();
            raw.Add_Element(std::move(Current));
        }
        --Depth;
    }

    void Characters()
    {
        // Whitespace-only text between elements is layout, not a node.
        if (Reader.isWhitespace())
            return;
        const QString text = Reader.text().toString();
        if (Depth == 2) {
            if (!Current.Holds_Elements)
                Current.Text += text;
            // Direct text is recorded both as the element's text and as a child node, since the
            // parser does not know which elements are lists. For ab, a comment c, then d, Text
            // becomes abd and the children are ab, c and d.
            Current.Children.push_back(Par_Gen_List_Child{text, false});
        } else if (Depth == 3) {
            Par_Gen_List_Child& child = Current.Children.back();
            if (!child.Holds_Elements)
                child.Text += text;
        }
    }

    void Other_Node(const QString& text)
    {
        // Depth is 0 after the root has closed as well; there the call changes nothing, because
        // Root_Seen is already set.
        if (Depth == 0)
            Node_Before_Root();
        else if (Depth == 2)
            Current.Children.push_back(Par_Gen_List_Child{text, false});
    }

    int Depth = 0;
    bool Root_Seen = false;
    bool Root_Is_Element = false;
    Element Current;
};

} // namespace

void Par_Gen_Raw::Add_Element(Element element)
{
    // The first element of a name wins the lookup; later duplicates are stored but not indexed.
    // The index is the size before the push, so this must come ahead of push_back.
    if (!First_Index.contains(element.Name))
        First_Index.insert(element.Name, static_cast<int>(Elements.size()));
    Elements.push_back(std::move(element));
}

// The pointer leads into the Elements vector and holds only until the next Add_Element, which may
// move the storage.
const Par_Gen_Raw::Element* Par_Gen_Raw::Find(const QString& name) const
{
    const auto found = First_Index.constFind(name);
    return found == First_Index.constEnd() ? nullptr : &Elements[*found];
}

std::optional<QString> Par_Gen_Raw::Element_Text(const QString& name) const
{
    const Element* element = Find(name);
    if (!element || element->Holds_Elements)
        return std::nullopt;
    return element->Text;
}

std::optional<std::vector<Par_Gen_List_Child>> Par_Gen_Raw::List_Children(const QString& name) const
{
    const Element* element = Find(name);
    if (!element)
        return std::nullopt;
    return element->Children;
}

Par_Gen_Raw_Result Parse_Par_Gen_Raw(const QByteArray& bytes, const QString& source_name)
{
    Par_Gen_Raw_Result result;
    Stream_Parser parser(bytes);
    if (!parser.Run(result.Raw)) {
        // Elements that closed ahead of the error are already in Raw; they are discarded so that
        // no half-read document gets out.
        result.Raw = Par_Gen_Raw();
        result.Status = Par_Gen_Read_Status::Not_Well_Formed;
        result.Error_Line = static_cast<int>(parser.Reader.lineNumber());
        result.Error_Column = static_cast<int>(parser.Reader.columnNumber());
        result.Error_Message = QStringLiteral("%1: line %2, column %3: %4")
                                   .arg(source_name)
                                   .arg(result.Error_Line)
                                   .arg(result.Error_Column)
                                   .arg(parser.Reader.errorString());
        return result;
    }
    result.Status = Par_Gen_Read_Status::Read;
    return result;
}

Par_Gen_Raw_Result Read_Par_Gen_Raw(const QString& path)
{
    Par_Gen_Raw_Result result;
    if (!QFileInfo::exists(path)) {
        result.Status = Par_Gen_Read_Status::Missing_File;
        return result;
    }
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers both a failed open and a read that broke off after a successful open.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        result.Status = Par_Gen_Read_Status::Unreadable;
        result.Error_Message = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    return Parse_Par_Gen_Raw(bytes, path);
}
