#pragma once
// Raw view of a ParGen.xml document: the texts of the root's child
// elements by name, and the children of the two device lists. Every
// reader of the file (the settings dialog, the image builder) applies its
// own conversions to these texts; this is the one place that parses it.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

enum class Par_Gen_Read_Status
{
    Read,            // the file was parsed
    Missing_File,    // no file at that path: defaults apply, nothing to report
    Not_Well_Formed, // the file is not well-formed XML: report Error_Message
    Unreadable,      // the file exists but cannot be opened: report Error_Message
};

// One child node of a device list element, in document order.
struct Par_Gen_List_Child
{
    QString Text;                // empty when Holds_Elements
    bool Holds_Elements = false; // its text cannot be read: it holds elements
};

class Par_Gen_Raw
{
public:
    // One child element of the root, in document order.
    struct Element
    {
        QString Name;
        QString Text;                // its character data
        bool Holds_Elements = false; // its text cannot be read
        std::vector<Par_Gen_List_Child> Children;
    };

    // The text of the root's first direct child element called `name`.
    // std::nullopt when there is no such element or when it holds elements
    // of its own (its text cannot be read).
    std::optional<QString> Element_Text(const QString& name) const;

    // The child nodes of the list element `name` (elements of any name,
    // text, comments), or std::nullopt when the element is missing.
    std::optional<std::vector<Par_Gen_List_Child>> List_Children(const QString& name) const;

    // Used by the parser.
    void Add_Element(Element element);

private:
    const Element* Find(const QString& name) const;

    std::vector<Element> Elements;
    QHash<QString, int> First_Index;
};

struct Par_Gen_Raw_Result
{
    Par_Gen_Read_Status Status = Par_Gen_Read_Status::Missing_File;
    // For Not_Well_Formed: the parser's message with its line and column,
    // e.g. "ParGen.xml: line 3, column 7: unexpected end of file".
    // For Unreadable: the system's message.
    QString Error_Message;
    int Error_Line = 0;
    int Error_Column = 0;
    Par_Gen_Raw Raw; // meaningful only when Status is Read
};

// Reads and parses the file at `path`.
Par_Gen_Raw_Result Read_Par_Gen_Raw(const QString& path);

// Parses a document held in memory; `source_name` prefixes error messages.
Par_Gen_Raw_Result Parse_Par_Gen_Raw(const QByteArray& bytes, const QString& source_name);
