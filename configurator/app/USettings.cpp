#include "USettings.h"

#include "UComon.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace {

const QString Root_Name = QStringLiteral("Conf_Settings");

// The text of root/group/value, or nothing when either element is missing.
std::optional<QString> Value_Text(const QDomNode& root, const QString& group, const QString& value)
{
    const QDomElement element = root.firstChildElement(group).firstChildElement(value);
    if (element.isNull())
        return std::nullopt;
    return element.text();
}

QString Text_Or(const QDomNode& root, const QString& group, const QString& value, const QString& fallback)
{
    return Value_Text(root, group, value).value_or(fallback);
}

// Only the exact text "1" is true: "true", " 1" or "01" are not.
bool Flag(const QDomNode& root, const QString& value)
{
    return Value_Text(root, QStringLiteral("lastinternet"), value) == QStringLiteral("1");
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
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
}

QString Flag_Text(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString Settings_File_Path()
{
    return Exe_Dir + QStringLiteral("/Plexor.xml");
}

void Read_Settings_File(const QString& path)
{
    QDomDocument document;
    QFile file(path);
    // A file that is not well-formed XML counts as missing; the parser may
    // have kept the part before the fault, so that part is dropped too.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        document = QDomDocument();
    // The first node is the root, whatever it is: a file that begins with a
    // declaration or a comment gives every fallback.
    const QDomNode root = document.firstChild();

    Project_Name = Text_Or(root, QStringLiteral("lastproj"), QStringLiteral("projectname"), QString());
    Last_IP_Address = Text_Or(root, QStringLiteral("lastipadd"), QStringLiteral("ipaddress"), Default_IP_Address);
    Language = Text_Or(root, QStringLiteral("lastlang"), QStringLiteral("language"), Default_Language);
    Enable_Internet = Flag(root, QStringLiteral("enable_internet"));
    Enable_Update = Flag(root, QStringLiteral("enable_update"));
    Enable_Jump_Field_Tables = Flag(root, QStringLiteral("enable_jump_field_tables"));
    Double_Click_Auto_Size = Flag(root, QStringLiteral("Double_Click_Auto_Size"));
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
    Add_Value(document, flags, QStringLiteral("enable_jump_field_tables"), Flag_Text(Enable_Jump_Field_Tables));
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
