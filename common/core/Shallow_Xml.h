#pragma once
// The project's small XML files (settings, project parameters, Ethernet
// job): a streaming reader that keeps the few levels those files use and
// a writer that produces their exact layout.
#include "Result.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <vector>

// One node of a read document. Elements keep their children; text,
// comments and processing instructions keep their text.
struct Xml_Node
{
    enum class Kind
    {
        Element,
        Text,
        Comment,
        Processing_Instruction,
    };

    Kind Type = Kind::Element;
    QString Name;               // elements: the name as written, prefix included
    QString Text;               // text, comment or instruction data
    bool Is_Whitespace = false; // text that is nothing but blanks and line ends
    std::vector<Xml_Node> Children;

    // The first child element called name; null when there is none.
    const Xml_Node* First_Child(QAnyStringView name) const;
    // Every child element called name, in document order.
    std::vector<const Xml_Node*> Children_Named(QAnyStringView name) const;
    bool Holds_Elements() const;
    // All character data inside the element at any depth, blanks included.
    QString All_Text() const;
    // The element's own text runs joined, leaving out runs that are only
    // blanks (the layout between elements).
    QString Own_Text() const;
};

// Which node of the document is its root.
enum class Xml_Root
{
    // The document's first node: a declaration, comment, processing
    // instruction or document type before the first element gives an
    // empty root, so no value is found.
    First_Node,
    // The first element, whatever stands before it.
    First_Element,
};

// Levels kept below the document: the root, its groups, their entries
// and the entries' values. Deeper elements are kept as one element whose
// only child is all the text inside it, so a file nested a hundred
// thousand levels deep costs no more than its length.
inline constexpr int Xml_Kept_Levels = 4;

// How a not-well-formed document is reported: %1 line, %2 column,
// %3 the parser's reason.
inline const QString Xml_Error_Format = QStringLiteral("line %1, column %2: %3");

// Reads a whole document in one pass. The root comes back as an element
// (empty when the first node is not an element under First_Node); a
// document that is not well-formed XML fails with error_format filled in.
Result<Xml_Node> Read_Shallow_Xml(QIODevice* device, Xml_Root root_rule,
                                  const QString& error_format = Xml_Error_Format);
Result<Xml_Node> Read_Shallow_Xml(const QByteArray& bytes, Xml_Root root_rule,
                                  const QString& error_format = Xml_Error_Format);

// Writes a document as the project's files are written: UTF-8, no
// declaration, no indentation and no line breaks between elements; an
// element without content as <name/>. Element names are the caller's
// constants and are written as they are.
class Xml_Writer
{
public:
    void Start_Element(const char* name);
    void End_Element();
    // An element holding only text; text XML cannot carry is left out.
    void Text_Element(const char* name, const QString& text);
    // A comment; "--" and a last "-", which a comment cannot hold, are
    // written "- -" and "- ".
    void Comment(const QString& text);
    QByteArray Bytes() const { return Out; }

private:
    void Close_Start_Tag();

    QByteArray Out;
    std::vector<const char*> Open;
    bool Start_Tag_Open = false;
};

// The text without the characters no XML 1.0 document can hold.
QString Xml_Chars_Only(const QString& text);

// The text with '&', '<' and '>' as entities, a carriage return as a
// character reference (so it survives line-end normalisation), and the
// characters no XML 1.0 document can hold (control characters, lone
// surrogates, U+FFFE, U+FFFF) left out: one such character typed into a
// field would otherwise make the whole file unreadable.
QByteArray Xml_Escaped_Text(const QString& text);
