/*
 * Streams XML into a tree of bounded depth and writes XML back out without layout. On reading, Run
 * feeds each token to Take, which keeps the depth count and the stack of open nodes in step and
 * hangs new nodes under the top of that stack; the finished root is moved out to the caller. On
 * writing, a start tag stays unclosed until content or the element's end arrives, so that an empty
 * element can become a single tag. Text and comments are both filtered by Is_Xml_Char before they
 * reach the output.
 */
#include "Shallow_Xml.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace {

using Kind = Xml_Node::Kind;

// Builds the kept levels of the tree while the reader streams through the
// document. Open holds the elements from the root down to the deepest one
// kept; Depth counts every open element, kept or not.
class Shallow_Scan
{
public:
    Shallow_Scan(QIODevice* device, Xml_Root root_rule) : Reader(device), Root_Rule(root_rule)
    {
        // Prefixes are part of the names, as they are written.
        Reader.setNamespaceProcessing(false);
    }

    Result<Xml_Node> Run(const QString& error_format)
    {
        // atEnd() also turns true at an error, so a malformed document leaves the loop. The error
        // is checked before Root_Rejected: a broken document fails even if its root had already
        // been refused.
        while (!Reader.atEnd())
            Take(Reader.readNext());
        if (Reader.hasError())
            return Fail(
                error_format.arg(Reader.lineNumber()).arg(Reader.columnNumber()).arg(Reader.errorString()));
        return Root_Rejected ? Xml_Node{} : std::move(Root);
    }

private:
    void Take(QXmlStreamReader::TokenType token)
    {
        switch (token) {
        // The reader sends this token without a declaration too; only a version shows that one was
        // written.
        case QXmlStreamReader::StartDocument:
            // A declaration is a node of its own ahead of the root.
            if (!Reader.documentVersion().isEmpty())
                Node_Before_Root();
            break;
        case QXmlStreamReader::DTD:
            Node_Before_Root();
            break;
        case QXmlStreamReader::StartElement:
            Start_Element();
            break;
        case QXmlStreamReader::EndElement:
            End_Element();
            break;
        case QXmlStreamReader::Characters:
            Add_Leaf(Kind::Text, Reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            Add_Leaf(Kind::Comment, Reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            Add_Leaf(Kind::Processing_Instruction, Reader.processingInstructionData().toString());
            break;
        default:
            break;
        }
    }

    void Node_Before_Root()
    {
        // Root_Met stays set after the root closes, so a trailing comment, which finds Depth at 0
        // again, rejects nothing.
        if (Depth == 0 && !Root_Met && Root_Rule == Xml_Root::First_Node)
            Root_Rejected = true;
    }

    void Start_Element()
    {
        ++Depth;
        if (Depth == 1) {
            Root_Met = true;
            Root.Name = Reader.qualifiedName().toString();
            Open.push_back(&Root);
            return;
        }
        // Depth already counts this element: with four kept levels, one at depth 5 still gets a
        // node and one at depth 6 stops here.
        if (Depth > Xml_Kept_Levels + 1)
            return; // inside an element kept as its text only
        Xml_Node element;
        element.Name = Reader.qualifiedName().toString();
        std::vector<Xml_Node>& siblings = Open.back()->Children;
        siblings.push_back(std::move(element));
        // The pointer stays valid while the element is open: its parent's Children grow again only
        // after it has been popped, so a reallocation moves no node that Open still points to.
        Open.push_back(&siblings.back());
    }

    void End_Element()
    {
        // Mirrors the limit in Start_Element and must run before the decrement: an element at
        // depth 6 pushed nothing, so its end pops nothing.
        if (Depth <= Xml_Kept_Levels + 1)
            Open.pop_back();
        --Depth;
    }

    void Add_Leaf(Kind type, QString text)
    {
        if (Depth == 0) {
            // Blanks around the root are layout; anything else is a node.
            if (type != Kind::Text)
                Node_Before_Root();
            return;
        }
        Xml_Node& parent = *Open.back();
        // From depth 5 down, Open.back() is the element at depth 5. Text "a" in it, "b" in a
        // nested element and "c" after that one join as "abc".
        if (Depth > Xml_Kept_Levels) {
            // Below the kept levels only the text counts, gathered in one run.
            if (type != Kind::Text)
                return;
            if (parent.Children.empty())
                parent.Children.push_back(Xml_Node{Kind::Text, {}, {}, true, {}});
            Xml_Node& run = parent.Children.front();
            run.Text += text;
            // The run starts as blank and stays so only while every piece added is blank.
            run.Is_Whitespace = run.Is_Whitespace && Reader.isWhitespace();
            return;
        }
        Xml_Node leaf{type, {}, std::move(text), type == Kind::Text && Reader.isWhitespace(), {}};
        parent.Children.push_back(std::move(leaf));
    }

    QXmlStreamReader Reader;
    Xml_Root Root_Rule;
    Xml_Node Root;
    // Points into Root and its descendants and owns nothing; it holds one entry per open element,
    // five at most.
    std::vector<Xml_Node*> Open;
    int Depth = 0;
    bool Root_Met = false;
    bool Root_Rejected = false;
};

// Tests whole code points, so callers convert with toUcs4() first: U+1F600 is then one value in
// the last range and not two surrogates, which would fail.
bool Is_Xml_Char(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// Looks at direct children only and compares case-sensitively. The pointer holds only while this
// node's Children stay unchanged, as do those from Children_Named.
const Xml_Node* Xml_Node::First_Child(QAnyStringView name) const
{
    for (const Xml_Node& child : Children)
        if (child.Type == Kind::Element && QAnyStringView::equal(child.Name, name))
            return &child;
    return nullptr;
}

std::vector<const Xml_Node*> Xml_Node::Children_Named(QAnyStringView name) const
{
    std::vector<const Xml_Node*> found;
    for (const Xml_Node& child : Children)
        if (child.Type == Kind::Element && QAnyStringView::equal(child.Name, name))
            found.push_back(&child);
    return found;
}

bool Xml_Node::Holds_Elements() const
{
    for (const Xml_Node& child : Children)
        if (child.Type == Kind::Element)
            return true;
    return false;
}

// Recursion goes as deep as the tree, which the reader limits to five elements. Comments and
// instructions add nothing.
QString Xml_Node::All_Text() const
{
    QString text;
    for (const Xml_Node& child : Children) {
        if (child.Type == Kind::Text)
            text += child.Text;
        else if (child.Type == Kind::Element)
            text += child.All_Text();
    }
    return text;
}

QString Xml_Node::Own_Text() const
{
    QString text;
    // A run with other characters keeps its blanks: " 12 " is returned as it stands.
    for (const Xml_Node& child : Children)
        if (child.Type == Kind::Text && !child.Is_Whitespace)
            text += child.Text;
    return text;
}

Result<Xml_Node> Read_Shallow_Xml(QIODevice* device, Xml_Root root_rule, const QString& error_format)
{
    return Shallow_Scan(device, root_rule).Run(error_format);
}

Result<Xml_Node> Read_Shallow_Xml(const QByteArray& bytes, Xml_Root root_rule, const QString& error_format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Read_Shallow_Xml(&buffer, root_rule, error_format);
}

QString Xml_Chars_Only(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        if (Is_Xml_Char(c))
            kept += QString::fromUcs4(&c, 1);
    return kept;
}

QByteArray Xml_Escaped_Text(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!Is_Xml_Char(c))
            continue;
        // Each code point is escaped once in a single pass, so the '&' of an entity just written
        // is not escaped again.
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            break;
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out.toUtf8();
}

// Must run before any content goes inside an element; it does nothing when the tag is already
// closed.
void Xml_Writer::Close_Start_Tag()
{
    if (Start_Tag_Open)
        Out += '>';
    Start_Tag_Open = false;
}

void Xml_Writer::Start_Element(const char* name)
{
    Close_Start_Tag();
    Out += '<';
    Out += name;
    // Only the pointer is kept, so name must live until the matching End_Element, as a literal
    // does.
    Open.push_back(name);
    Start_Tag_Open = true;
}

// Needs an open element, since it reads and pops the last entry of Open.
void Xml_Writer::End_Element()
{
    if (Start_Tag_Open) {
        Out += "/>";
        Start_Tag_Open = false;
    } else {
        Out += "</";
        Out += Open.back();
        Out += '>';
    }
    Open.pop_back();
}

void Xml_Writer::Text_Element(const char* name, const QString& text)
{
    Start_Element(name);
    const QByteArray escaped = Xml_Escaped_Text(text);
    // Text that is empty, or empty once filtered, leaves the start tag open, and End_Element then
    // writes the short form.
    if (!escaped.isEmpty()) {
        Close_Start_Tag();
        Out += escaped;
    }
    End_Element();
}

void Xml_Writer::Comment(const QString& text)
{
    Close_Start_Tag();
    // Entities mean nothing in a comment, and "--" may not stand in one.
    QString kept = Xml_Chars_Only(text);
    // One pass is not enough: "---" first becomes "- --" and only the second pass gives "- - -".
    while (kept.contains(QLatin1String("--")))
        kept.replace(QLatin1String("--"), QLatin1String("- -"));
    if (kept.endsWith(u'-'))
        kept += u' ';
    Out += "<!--";
    Out += kept.toUtf8();
    Out += "-->";
}
