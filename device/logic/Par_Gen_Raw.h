#pragma once
// Raw view of a ParGen.xml document: the texts of the root's child
// elements by name, and the children of the two device lists. Every
// reader of the file (the settings dialog, the image builder, the update
// step) applies its own conversions to these texts; this is the one place
// that knows how the file's texts are found.
#include "Result.h"
#include "Shallow_Xml.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One child node of a device list element, in document order.
struct Par_Gen_List_Child
{
    QString Text;                // empty when Holds_Elements
    bool Holds_Elements = false; // its text cannot be read: it holds elements
};

class Par_Gen_Raw
{
public:
    Par_Gen_Raw() = default;
    // root: the document's first node, whatever its name.
    explicit Par_Gen_Raw(Xml_Node root) : Root(std::move(root)) {}

    // The text of the root's first direct child element called `name`
    // (blank runs between elements left out). std::nullopt when there is
    // no such element or when it holds elements of its own (its text
    // cannot be read).
    std::optional<QString> Element_Text(QAnyStringView name) const;

    // The child nodes of the list element `name` (elements of any name,
    // text, comments, processing instructions; blank runs left out), or
    // std::nullopt when the element is missing.
    std::optional<std::vector<Par_Gen_List_Child>> List_Children(QAnyStringView name) const;

private:
    Xml_Node Root;
};

// Reads and parses the file at `path`. No file there gives no document
// (std::nullopt): the defaults for a missing file apply. A file that
// cannot be read fails with "<path>: <system's message>", one that is not
// well-formed XML with "<path>: line L, column C: <parser's message>".
Result<std::optional<Par_Gen_Raw>> Read_Par_Gen_Raw(const QString& path);

// Parses a document held in memory; `source_name` prefixes error messages.
Result<Par_Gen_Raw> Parse_Par_Gen_Raw(const QByteArray& bytes, const QString& source_name);
