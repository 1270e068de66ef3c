#include "USettings.h"

#include "UComon.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <array>
#include <optional>

namespace {

const QString Root_Name = QStringLiteral("Conf_Settings");

// The seven values of the file, in the order they are read.
enum Setting
{
    Setting_Project,
    Setting_Address,
    Setting_Language,
    Setting_Internet,
    Setting_Update,
    Setting_Jump,
    Setting_Auto_Size,
    Setting_Count
};

struct Setting_Path
{
    QLatin1StringView Group;
    QLatin1StringView Value;
};

const Setting_Path Setting_Paths[Setting_Count] = {
    {QLatin1StringView("lastproj"), QLatin1StringView("projectname")},
    {QLatin1StringView("lastipadd"), QLatin1StringView("ipaddress")},
    {QLatin1StringView("lastlang"), QLatin1StringView("language")},
    {QLatin1StringView("lastinternet"), QLatin1StringView("enable_internet")},
    {QLatin1StringView("lastinternet"), QLatin1StringView("enable_update")},
    {QLatin1StringView("lastinternet"), QLatin1StringView("enable_jump_field_tables")},
    {QLatin1StringView("lastinternet"), QLatin1StringView("Double_Click_Auto_Size")},
};

// The text of each value element that the file holds; nothing for a
// value (or its group) that is missing.
using Setting_Texts = std::array<std::optional<QString>, Setting_Count>;

// Reads the document in one pass, following only the root's children and
// their children: a file nested thousands of levels deep costs no more
// than its length, where a whole document tree slows down with the square
// of its depth. The first node of the document is the root: a declaration,
// comment, processing instruction or document type before the root
// element gives no values. Of groups and values with the same name, the
// first counts. A value's text is all text inside its element, blanks
// included, so a written value reads back as it was.
class Settings_Scan
{
public:
    explicit Settings_Scan(QIODevice* device) : Reader(device)
    {
        // Prefixes are part of the names, as they are written.
        Reader.setNamespaceProcessing(false);
    }

    // Every value found; all missing when the file is not well-formed XML.
    Setting_Texts Run()
    {
        while (!Reader.atEnd()) {
            switch (Reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                if (!Reader.documentVersion().isEmpty())
                    Meet_First_Node(false);
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::DTD:
                Meet_First_Node(false);
                break;
            case QXmlStreamReader::StartElement:
                Start_Element();
                break;
            case QXmlStreamReader::Characters:
                if (Open_Value >= 0)
                    Value_Text += Reader.text();
                break;
            case QXmlStreamReader::EndElement:
                End_Element();
                break;
            default:
                break;
            }
        }
        if (Reader.hasError() || !Root_Is_Element)
            return {};
        return Found;
    }

private:
    void Meet_First_Node(bool is_element)
    {
        if (Depth == 0 && !First_Node_Met) {
            First_Node_Met = true;
            Root_Is_Element = is_element;
        }
    }

    void Start_Element()
    {
        if (Depth == 0)
            Meet_First_Node(true);
        ++Depth;
        if (!Root_Is_Element)
            return;
        const QStringView name = Reader.qualifiedName();
        if (Depth == 2) {
            Open_Group.clear();
            if (Is_Group(name) && !Groups_Met.contains(name.toString())) {
                Open_Group = name.toString();
                Groups_Met.append(Open_Group);
            }
        } else if (Depth == 3 && !Open_Group.isEmpty()) {
            for (int s = 0; s < Setting_Count; ++s) {
                if (Setting_Paths[s].Group == Open_Group && Setting_Paths[s].Value == name
                    && !Values_Met[s]) {
                    Values_Met[s] = true;
                    Open_Value = s;
                    Value_Text.clear();
                }
            }
        }
    }

    void End_Element()
    {
        if (Depth == 3 && Open_Value >= 0) {
            Found[Open_Value] = Value_Text;
            Open_Value = -1;
        } else if (Depth == 2) {
            Open_Group.clear();
        }
        --Depth;
    }

    static bool Is_Group(QStringView name)
    {
        for (const Setting_Path& path : Setting_Paths)
            if (path.Group == name)
                return true;
        return false;
    }

    QXmlStreamReader Reader;
    bool First_Node_Met = false;
    bool Root_Is_Element = false;
    int Depth = 0;
    QStringList Groups_Met;
    QString Open_Group;
    std::array<bool, Setting_Count> Values_Met{};
    int Open_Value = -1;
    QString Value_Text;
    Setting_Texts Found;
};

// Only a regular file is read: a missing file, a folder or a device in
// its place gives every fallback (and a pipe cannot hold up the start).
Setting_Texts Read_Setting_Texts(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Settings_Scan(&file).Run();
}

QString Text_Or(const Setting_Texts& texts, Setting setting, const QString& fallback)
{
    return texts[setting].value_or(fallback);
}

// Only the exact text "1" is true: "true", " 1" or "01" are not.
bool Flag(const Setting_Texts& texts, Setting setting)
{
    return texts[setting] == QStringLiteral("1");
}

// A character that an XML 1.0 document can hold.
bool Is_Xml_Char(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text without the characters that no XML document can carry (control
// characters, lone surrogates, U+FFFE/U+FFFF): written as they are, one
// such character in a configuration's name would make the whole file
// unreadable, and every other setting would be lost at the next start.
QString Xml_Text(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (Is_Xml_Char(c))
            kept += QString::fromUcs4(&c, 1);
    }
    return kept;
}

QDomElement Add_Element(QDomDocument& document, QDomNode& parent, const QString& name)
{
    QDomElement element = document.createElement(name);
    parent.appendChild(element);
    return element;
}

void Add_Value(QDomDocument& document, QDomElement& group, const QString& name, const QString& text)
{
    QDomElement element = Add_Element(document, group, name);
    const QString kept = Xml_Text(text);
    if (!kept.isEmpty())
        element.appendChild(document.createTextNode(kept));
}

QString Flag_Text(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString Settings_File_Path()
{
    return Data_Dir + QStringLiteral("/Plexor.xml");
}

void Read_Settings_File(const QString& path)
{
    const Setting_Texts texts = Read_Setting_Texts(path);
    Project_Name = Text_Or(texts, Setting_Project, QString());
    Last_IP_Address = Text_Or(texts, Setting_Address, Default_IP_Address);
    Language = Text_Or(texts, Setting_Language, Default_Language);
    Enable_Internet = Flag(texts, Setting_Internet);
    Enable_Update = Flag(texts, Setting_Update);
    Enable_Jump_Field_Tables = Flag(texts, Setting_Jump);
    Double_Click_Auto_Size = Flag(texts, Setting_Auto_Size);
}

QByteArray Settings_File_Bytes()
{
    QDomDocument document;
    QDomElement root = Add_Element(document, document, Root_Name);

    QDomElement project = Add_Element(document, root, QStringLiteral("lastproj"));
    Add_Value(document, project, QStringLiteral("projectname"), Project_Name);
    QDomElement address = Add_Element(document, root, QStringLiteral("lastipadd"));
    Add_Value(document, address, QStringLiteral("ipaddress"), Last_IP_Address);
    QDomElement language = Add_Element(document, root, QStringLiteral("lastlang"));
    Add_Value(document, language, QStringLiteral("language"), Language);
    QDomElement flags = Add_Element(document, root, QStringLiteral("lastinternet"));
    Add_Value(document, flags, QStringLiteral("enable_internet"), Flag_Text(Enable_Internet));
    Add_Value(document, flags, QStringLiteral("enable_update"), Flag_Text(Enable_Update));
    Add_Value(document, flags, QStringLiteral("enable_jump_field_tables"),
              Flag_Text(Enable_Jump_Field_Tables));
    Add_Value(document, flags, QStringLiteral("Double_Click_Auto_Size"), Flag_Text(Double_Click_Auto_Size));

    // No indentation, no line breaks, no declaration.
    return document.toByteArray(-1);
}

bool Write_Settings_File(const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = Settings_File_Bytes();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
