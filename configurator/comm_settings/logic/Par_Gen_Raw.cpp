#include "Par_Gen_Raw.h"
#include <QFile>
#include <QFileInfo>

namespace {

// Text of a node the way the file's readers see it: the concatenated
// character data of an element without child elements; an element that
// holds elements has no readable text.
std::optional<QString> Node_Text(const QDomNode& node)
{
    if (!node.isElement()) {
        if (node.isCharacterData())
            return node.toCharacterData().data();
        if (node.isProcessingInstruction())
            return node.toProcessingInstruction().data();
        return QString();
    }
    QString text;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            return std::nullopt;
        if (child.isText() || child.isCDATASection())
            text += child.toCharacterData().data();
    }
    return text;
}

} // namespace

Par_Gen_Raw::Par_Gen_Raw(QDomDocument document)
    : Document(std::move(document)), Root(Document.firstChild())
{
}

std::optional<QString> Par_Gen_Raw::Element_Text(const QString& name) const
{
    const QDomElement element = Root.firstChildElement(name);
    if (element.isNull())
        return std::nullopt;
    return Node_Text(element);
}

std::optional<std::vector<Par_Gen_List_Child>> Par_Gen_Raw::List_Children(const QString& name) const
{
    const QDomElement element = Root.firstChildElement(name);
    if (element.isNull())
        return std::nullopt;
    std::vector<Par_Gen_List_Child> children;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const std::optional<QString> text = Node_Text(child);
        Par_Gen_List_Child entry;
        entry.Holds_Elements = !text.has_value();
        if (text)
            entry.Text = *text;
        children.push_back(std::move(entry));
    }
    return children;
}

Par_Gen_Raw_Result Parse_Par_Gen_Raw(const QByteArray& bytes, const QString& source_name)
{
    Par_Gen_Raw_Result result;
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, &message, &line, &column)) {
        result.Status = Par_Gen_Read_Status::Not_Well_Formed;
        result.Error_Line = line;
        result.Error_Column = column;
        result.Error_Message = QStringLiteral("%1: line %2, column %3: %4")
                                   .arg(source_name).arg(line).arg(column).arg(message);
        return result;
    }
    result.Status = Par_Gen_Read_Status::Read;
    result.Raw = Par_Gen_Raw(std::move(document));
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
    if (!file.open(QIODevice::ReadOnly)) {
        result.Status = Par_Gen_Read_Status::Unreadable;
        result.Error_Message = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.Status = Par_Gen_Read_Status::Unreadable;
        result.Error_Message = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    return Parse_Par_Gen_Raw(bytes, path);
}
