#include "Par_Gen_Raw.h"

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

} // namespace

std::optional<QString> Par_Gen_Raw::Element_Text(QAnyStringView name) const
{
    const Xml_Node* element = Root.First_Child(name);
    return element ? Readable_Text(*element) : std::nullopt;
}

std::optional<std::vector<Par_Gen_List_Child>> Par_Gen_Raw::List_Children(QAnyStringView name) const
{
    const Xml_Node* list = Root.First_Child(name);
    if (!list)
        return std::nullopt;
    std::vector<Par_Gen_List_Child> children;
    for (const Xml_Node& node : list->Children) {
        if (node.Type == Xml_Node::Kind::Element) {
            const std::optional<QString> text = Readable_Text(node);
            children.push_back(Par_Gen_List_Child{text.value_or(QString()), !text});
        } else if (!node.Is_Whitespace) {
            // Whitespace-only text between elements is layout, not a node.
            children.push_back(Par_Gen_List_Child{node.Text, false});
        }
    }
    return children;
}

Result<Par_Gen_Raw> Parse_Par_Gen_Raw(const QByteArray& bytes, const QString& source_name)
{
    Result<Xml_Node> root = Read_Shallow_Xml(bytes, Xml_Root::First_Node);
    if (!root.Is_Ok())
        return Fail(source_name + QStringLiteral(": ") + root.Error_Message());
    return Par_Gen_Raw(std::move(root.Value()));
}

Result<std::optional<Par_Gen_Raw>> Read_Par_Gen_Raw(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::optional<Par_Gen_Raw>();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    Result<Par_Gen_Raw> raw = Parse_Par_Gen_Raw(bytes, path);
    if (!raw.Is_Ok())
        return Fail(raw.Error_Message());
    return std::optional<Par_Gen_Raw>(std::move(raw.Value()));
}
