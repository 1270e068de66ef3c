#include "USettings.h"

#include "UComon.h"

#include "Shallow_Xml.h"
#include "Write_File_Atomic.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <optional>

namespace {

// The seven values of the file, in the order they are read and written.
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

// The first node of the document is the root: a declaration, comment,
// processing instruction or document type before the root element gives
// no values. Of groups and values with the same name, the first counts. A
// value's text is all text inside its element, blanks included, so a
// written value reads back as it was.
Setting_Texts Texts_Of(const Xml_Node& root)
{
    Setting_Texts found;
    for (int s = 0; s < Setting_Count; ++s) {
        const Xml_Node* group = root.First_Child(Setting_Paths[s].Group);
        const Xml_Node* value = group ? group->First_Child(Setting_Paths[s].Value) : nullptr;
        if (value)
            found[s] = value->All_Text();
    }
    return found;
}

// Only a regular file is read: a missing file, a folder or a device in
// its place gives every fallback (and a pipe cannot hold up the start).
// So does a file that is not well-formed XML.
Setting_Texts Read_Setting_Texts(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Result<Xml_Node> root = Read_Shallow_Xml(&file, Xml_Root::First_Node);
    return root.Is_Ok() ? Texts_Of(root.Value()) : Setting_Texts{};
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
    const QString texts[Setting_Count] = {
        Project_Name,
        Last_IP_Address,
        Language,
        Flag_Text(Enable_Internet),
        Flag_Text(Enable_Update),
        Flag_Text(Enable_Jump_Field_Tables),
        Flag_Text(Double_Click_Auto_Size),
    };
    // The values in the order of the table, each group opened once.
    Xml_Writer xml;
    xml.Start_Element("Conf_Settings");
    for (int s = 0; s < Setting_Count; ++s) {
        if (s == 0 || Setting_Paths[s].Group != Setting_Paths[s - 1].Group) {
            if (s > 0)
                xml.End_Element();
            xml.Start_Element(Setting_Paths[s].Group.data());
        }
        xml.Text_Element(Setting_Paths[s].Value.data(), texts[s]);
    }
    xml.End_Element();
    xml.End_Element();
    return xml.Bytes();
}

Result<> Write_Settings_File(const QString& path)
{
    return Write_File_Atomic(path, Settings_File_Bytes());
}
