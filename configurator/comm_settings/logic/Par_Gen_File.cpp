/*
 * Converts between the raw texts of ParGen.xml and Par_Gen_Values, in both directions. Reading
 * goes from Read_Par_Gen_File through Read_Par_Gen_Raw to Par_Gen_Values_From_Raw, which is used
 * only when the document was parsed; the other statuses yield the missing-file defaults. Writing
 * builds the whole document in memory with Par_Gen_Document_Bytes before Write_Par_Gen_File puts
 * it on disk. Both directions spell out the element names and check positions against the same
 * counts, so a renamed or added parameter has to be changed in both.
 */
#include "Par_Gen_File.h"
#include <QSaveFile>

namespace {

const char* const IP_Names[4] = {"Ethernet_IP1", "Ethernet_IP2", "Ethernet_IP3", "Ethernet_IP4"};
const char* const SM_Names[4] = {"Ethernet_SM1", "Ethernet_SM2", "Ethernet_SM3", "Ethernet_SM4"};
const char* const GAT_Names[4] = {"Ethernet_GAT1", "Ethernet_GAT2", "Ethernet_GAT3", "Ethernet_GAT4"};

// A stored position; a number outside the list leaves the list without a
// choice, text that is not a number gives the element's default.
int Read_Position(const Par_Gen_Raw& raw, const char* name, int count, int fallback)
{
    const std::optional<QString> text = raw.Element_Text(QLatin1String(name));
    if (!text)
        return fallback;
    const int position = Parse_Int_Or(*text, fallback);
    // The upper bound is exclusive: with a count of 3, a stored 2 is kept while 3 or -4 becomes
    // No_Choice. A missing element has already returned its fallback above, without this check.
    return position >= 0 && position < count ? position : No_Choice;
}

// Leaves value untouched when the element is missing or holds elements, so the caller must have
// put the default there first. An element that is present but empty does overwrite it with an
// empty text.
void Read_Text(const Par_Gen_Raw& raw, const char* name, QString& value)
{
    if (const std::optional<QString> text = raw.Element_Text(QLatin1String(name)))
        value = *text;
}

// Takes the child nodes whatever their names, bare text and comments included. An entry that holds
// elements is skipped and the later ones move up, so A, a nested entry and B give A, B. An empty
// entry stays as an empty string; a missing list gives an empty list.
QStringList Read_List(const Par_Gen_Raw& raw, const char* name)
{
    QStringList list;
    if (const auto children = raw.List_Children(QLatin1String(name))) {
        for (const Par_Gen_List_Child& child : *children)
            if (!child.Holds_Elements)
                list.append(child.Text);
    }
    return list;
}

// Characters XML 1.0 cannot carry at all are dropped, so that a stray
// control character typed into a field never makes the file unreadable.
bool Xml_Char_Allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Works on whole code points, so a character beyond the 16-bit range is tested and copied as one
// unit, not as two surrogates. Quotes are left alone because the result is used as element
// content, not inside attributes.
QByteArray Escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!Xml_Char_Allowed(c))
            continue;
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            break;
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'\r':
            out += QLatin1String("&#13;");
            break; // survives end-of-line normalisation
        default:
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out.toUtf8();
}

// Inserts the content as it is, which lets already built child elements pass through; plain text
// has to come in by way of Append_Text to be escaped.
void Append_Element(QByteArray& out, const char* name, const QByteArray& content)
{
    out += '<';
    out += name;
    if (content.isEmpty()) {
        out += "/>";
        return;
    }
    out += '>';
    out += content;
    out += "</";
    out += name;
    out += '>';
}

void Append_Text(QByteArray& out, const char* name, const QString& text)
{
    Append_Element(out, name, Escaped(text));
}

void Append_Position(QByteArray& out, const char* name, int position, int count)
{
    // Same range rule as Read_Position, so a position reads back either unchanged or as No_Choice.
    const int written = position >= 0 && position < count ? position : No_Choice;
    Append_Element(out, name, QByteArray::number(written));
}

void Append_List(QByteArray& out, const char* name, const QStringList& entries)
{
    QByteArray content;
    for (const QString& entry : entries)
        Append_Text(content, "Device", entry);
    Append_Element(out, name, content);
}

} // namespace

Par_Gen_Values Par_Gen_Values_From_Raw(const Par_Gen_Raw& raw)
{
    // The defaults have to be in place first: Read_Text changes its field only when the file has a
    // readable text for it.
    Par_Gen_Values v = Par_Gen_Missing_Element_Defaults();
    v.Device_Type_Type = Read_Position(raw, "Device_Type_Type", Device_Type_Count, 0);
    v.Port_1_Baud = Read_Position(raw, "Port_1_Baud", Baud_Count, 7);
    v.Port_1_Par = Read_Position(raw, "Port_1_Par", Parity_Count, 0);
    v.Port_1_StopBits = Read_Position(raw, "Port_1_StopBits", Stop_Bits_Count, 0);
    v.Port_1_Devices = Read_List(raw, "Port_1_Devices");
    v.Port_0_Baud = Read_Position(raw, "Port_0_Baud", Baud_Count, 7);
    v.Port_0_Par = Read_Position(raw, "Port_0_Par", Parity_Count, 0);
    v.Port_0_StopBits = Read_Position(raw, "Port_0_StopBits", Stop_Bits_Count, 0);
    v.Port_0_Devices = Read_List(raw, "Port_0_Devices");
    v.Port_Master_Serial = Read_Position(raw, "Port_Master_Serial", Master_Serial_Count, 0);
    v.Port_Master_Baud = Read_Position(raw, "Port_Master_Baud", Baud_Count, 7);
    v.Port_Master_Par = Read_Position(raw, "Port_Master_Par", Parity_Count, 0);
    v.Port_Master_StopBits = Read_Position(raw, "Port_Master_StopBits", Stop_Bits_Count, 0);
    Read_Text(raw, "Port_Master_TO", v.Port_Master_TO);
    for (int i = 0; i < 4; ++i) {
        Read_Text(raw, IP_Names[i], v.Ethernet_IP[i]);
        Read_Text(raw, SM_Names[i], v.Ethernet_SM[i]);
        Read_Text(raw, GAT_Names[i], v.Ethernet_GAT[i]);
    }
    // Only the exact text 1 switches this on; a missing element, 01 or a 1 with a space before it
    // all give false.
    v.Ethernet_EN_GAT = raw.Element_Text(QStringLiteral("Ethernet_EN_GAT")) == QStringLiteral("1");
    return v;
}

Par_Gen_Read_Result Read_Par_Gen_File(const QString& path)
{
    const Par_Gen_Raw_Result raw = Read_Par_Gen_Raw(path);
    Par_Gen_Read_Result result;
    result.Status = raw.Status;
    result.Error_Message = raw.Error_Message;
    result.Error_Line = raw.Error_Line;
    result.Error_Column = raw.Error_Column;
    result.Values = raw.Status == Par_Gen_Read_Status::Read ? Par_Gen_Values_From_Raw(raw.Raw)
                                                            : Par_Gen_Missing_File_Defaults();
    return result;
}

QByteArray Par_Gen_Document_Bytes(const Par_Gen_Values& v)
{
    QByteArray body;
    Append_Position(body, "Device_Type_Type", v.Device_Type_Type, Device_Type_Count);
    Append_Position(body, "Port_1_Baud", v.Port_1_Baud, Baud_Count);
    Append_Position(body, "Port_1_Par", v.Port_1_Par, Parity_Count);
    Append_Position(body, "Port_1_StopBits", v.Port_1_StopBits, Stop_Bits_Count);
    Append_List(body, "Port_1_Devices", v.Port_1_Devices);
    Append_Position(body, "Port_0_Baud", v.Port_0_Baud, Baud_Count);
    Append_Position(body, "Port_0_Par", v.Port_0_Par, Parity_Count);
    Append_Position(body, "Port_0_StopBits", v.Port_0_StopBits, Stop_Bits_Count);
    Append_List(body, "Port_0_Devices", v.Port_0_Devices);
    Append_Position(body, "Port_Master_Serial", v.Port_Master_Serial, Master_Serial_Count);
    Append_Position(body, "Port_Master_Baud", v.Port_Master_Baud, Baud_Count);
    Append_Position(body, "Port_Master_Par", v.Port_Master_Par, Parity_Count);
    Append_Position(body, "Port_Master_StopBits", v.Port_Master_StopBits, Stop_Bits_Count);
    Append_Text(body, "Port_Master_TO", v.Port_Master_TO);
    // Three separate loops keep the four elements of each kind together; a single loop would
    // interleave them and change the fixed order of the file.
    for (int i = 0; i < 4; ++i)
        Append_Text(body, IP_Names[i], v.Ethernet_IP[i]);
    for (int i = 0; i < 4; ++i)
        Append_Text(body, SM_Names[i], v.Ethernet_SM[i]);
    for (int i = 0; i < 4; ++i)
        Append_Text(body, GAT_Names[i], v.Ethernet_GAT[i]);
    Append_Element(body, "Ethernet_EN_GAT", v.Ethernet_EN_GAT ? "1" : "0");

    QByteArray document;
    Append_Element(document, "Par_Gen", body);
    // Has to stay behind the root: Stream_Parser takes no parameters from a document in which a
    // comment comes before the root element.
    document += "<!--SW_VERSION = 2.100-->\n";
    return document;
}

bool Write_Par_Gen_File(const QString& path, const Par_Gen_Values& values, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = Par_Gen_Document_Bytes(values);
    // The steps run in this order and stop at the first failure; a short write counts as one.
    // QSaveFile replaces the target only in commit(), so a failure before that leaves the previous
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
