#include "Par_Gen_Model.h"
#include "Shallow_Xml.h"

namespace {

using E = Par_Gen_Element;

// A stored position; a number outside the list leaves the list without a
// choice, text that is not a number gives the element's default.
int Read_Position(const Par_Gen_Raw& raw, E element)
{
    const Par_Gen_Row& row = Par_Gen_Row_Of(element);
    const int fallback = Parse_Int_Or(QLatin1String(row.Missing_Element), No_Choice);
    const std::optional<QString>& text = raw.Text(element);
    if (!text)
        return fallback;
    const int position = Parse_Int_Or(*text, fallback);
    return position >= 0 && position < Choice_Count(row.List) ? position : No_Choice;
}

// A list's entries; a child that holds elements has no text and is left out.
QStringList Read_List(const Par_Gen_Raw& raw, E element)
{
    QStringList list;
    if (const std::optional<Par_Gen_List>& children = raw.List(element))
        for (const Par_Gen_List_Child& child : *children)
            if (!child.Holds_Elements)
                list.append(child.Text);
    return list;
}

// A position is stored as its number, also one outside its list: a
// configuration decoded from a device keeps the number the device holds.
QString Position_Text(int position)
{
    return QString::number(position);
}

// A text of nothing but blanks and line feeds is layout to XML: a reader
// of the saved file finds it empty. (A carriage return is written as a
// character reference, so it stays.)
QString As_Found(const QString& written)
{
    for (const QChar c : written)
        if (c != u' ' && c != u'\t' && c != u'\n')
            return written;
    return QString();
}

// The raw texts as a reader finds them in the document the writer makes.
Par_Gen_Raw Found_After_Saving(Par_Gen_Raw raw)
{
    for (const E element : Par_Gen_Elements) {
        if (const std::optional<QString>& text = raw.Text(element))
            raw.Set_Text(element, As_Found(*text));
        if (std::optional<Par_Gen_List> children = raw.List(element)) {
            for (Par_Gen_List_Child& child : *children)
                child.Text = As_Found(child.Text);
            raw.Set_List(element, std::move(children));
        }
    }
    return raw;
}

} // namespace

Par_Gen_Values Par_Gen_Values_From_Raw(const Par_Gen_Raw& raw)
{
    Par_Gen_Values v = Par_Gen_Missing_Element_Defaults();
    for (const E element : Par_Gen_Elements) {
        if (int* position = v.Position(element))
            *position = Read_Position(raw, element);
        else if (QString* text = v.Text(element))
            *text = raw.Text(element).value_or(*text);
        else if (QStringList* list = v.List(element))
            *list = Read_List(raw, element);
    }
    v.Ethernet_EN_GAT = raw.Text(E::Ethernet_EN_GAT) == QStringLiteral("1");
    return v;
}

Par_Gen_Raw Par_Gen_Raw_Of(const Par_Gen_Values& v)
{
    Par_Gen_Raw raw;
    for (const E element : Par_Gen_Elements) {
        if (const int* position = v.Position(element)) {
            raw.Set_Text(element, Position_Text(*position));
        } else if (const QString* text = v.Text(element)) {
            raw.Set_Text(element, Xml_Chars_Only(*text));
        } else if (const QStringList* list = v.List(element)) {
            Par_Gen_List children;
            for (const QString& entry : *list)
                children.push_back({Xml_Chars_Only(entry), false});
            raw.Set_List(element, std::move(children));
        }
    }
    raw.Set_Text(E::Ethernet_EN_GAT, v.Ethernet_EN_GAT ? QStringLiteral("1") : QStringLiteral("0"));
    return raw;
}

Result<Par_Gen_Model> Read_Par_Gen_Model(const QString& path)
{
    Result<std::optional<Par_Gen_Raw>> read = Read_Par_Gen_Raw(path);
    if (!read.Is_Ok())
        return Fail(read.Error_Message());
    if (!read.Value())
        return Par_Gen_Model_Without_File();
    Par_Gen_Values values = Par_Gen_Values_From_Raw(*read.Value());
    return Par_Gen_Model{std::move(read.Value()), std::move(values)};
}

Par_Gen_Model Par_Gen_Model_Of(const Par_Gen_Values& values)
{
    Par_Gen_Raw stored = Found_After_Saving(Par_Gen_Raw_Of(values));
    Par_Gen_Values read_back = Par_Gen_Values_From_Raw(stored);
    return Par_Gen_Model{std::move(stored), std::move(read_back)};
}

Par_Gen_Model Par_Gen_Model_Without_File()
{
    return Par_Gen_Model{std::nullopt, Par_Gen_Missing_File_Defaults()};
}
