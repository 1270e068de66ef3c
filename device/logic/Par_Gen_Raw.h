#pragma once
// What a ParGen.xml holds, as stored: the text of each element, or none,
// and the children of the two device lists. A plain value: the document
// is read once into it and the XML is gone. Every reader applies its own
// conversions to these texts (the settings dialog its list positions, the
// image builder its numbers and fallbacks).
#include "Par_Gen_Names.h"
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// One child node of a device list element, in document order.
struct Par_Gen_List_Child
{
    QString Text;                // empty when Holds_Elements
    bool Holds_Elements = false; // its text cannot be read: it holds elements

    bool operator==(const Par_Gen_List_Child& other) const
    {
        return Text == other.Text && Holds_Elements == other.Holds_Elements;
    }
};

using Par_Gen_List = std::vector<Par_Gen_List_Child>;

class Par_Gen_Raw
{
public:
    // The text of a non-list element; std::nullopt when the element is
    // missing or holds elements of its own (its text cannot be read).
    const std::optional<QString>& Text(Par_Gen_Element element) const;
    // The children of a device list; std::nullopt when it is missing.
    const std::optional<Par_Gen_List>& List(Par_Gen_Element element) const;

    void Set_Text(Par_Gen_Element element, std::optional<QString> text);
    void Set_List(Par_Gen_Element element, std::optional<Par_Gen_List> children);

    bool operator==(const Par_Gen_Raw& other) const;
    bool operator!=(const Par_Gen_Raw& other) const { return !(*this == other); }

private:
    std::array<std::optional<QString>, Par_Gen_Element_Count> Texts;
    std::array<std::optional<Par_Gen_List>, Par_Gen_Element_Count> Lists;
};

// Reads and parses the file at `path`. No file there gives no document
// (std::nullopt): the defaults for a missing file apply. A file that
// cannot be read fails with "<path>: <system's message>", one that is not
// well-formed XML with "<path>: line L, column C: <parser's message>".
Result<std::optional<Par_Gen_Raw>> Read_Par_Gen_Raw(const QString& path);

// Parses a document held in memory; `source_name` prefixes error messages.
// The document's first node is the root, whatever its name; each element
// is the root's first direct child of that name.
Result<Par_Gen_Raw> Parse_Par_Gen_Raw(const QByteArray& bytes, const QString& source_name);
