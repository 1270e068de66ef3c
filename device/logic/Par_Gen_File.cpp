#include "Par_Gen_File.h"
#include "Shallow_Xml.h"
#include "Write_File_Atomic.h"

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
    return position >= 0 && position < count ? position : No_Choice;
}

void Read_Text(const Par_Gen_Raw& raw, const char* name, QString& value)
{
    if (const std::optional<QString> text = raw.Element_Text(QLatin1String(name)))
        value = *text;
}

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

void Append_Position(Xml_Writer& xml, const char* name, int position, int count)
{
    const int written = position >= 0 && position < count ? position : No_Choice;
    xml.Text_Element(name, QString::number(written));
}

void Append_List(Xml_Writer& xml, const char* name, const QStringList& entries)
{
    xml.Start_Element(name);
    for (const QString& entry : entries)
        xml.Text_Element("Device", entry);
    xml.End_Element();
}

} // namespace

Par_Gen_Values Par_Gen_Values_From_Raw(const Par_Gen_Raw& raw)
{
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
    v.Ethernet_EN_GAT = raw.Element_Text(QStringLiteral("Ethernet_EN_GAT")) == QStringLiteral("1");
    return v;
}

Result<Par_Gen_Values> Read_Par_Gen_File(const QString& path)
{
    const Result<std::optional<Par_Gen_Raw>> raw = Read_Par_Gen_Raw(path);
    if (!raw.Is_Ok())
        return Fail(raw.Error_Message());
    return raw.Value() ? Par_Gen_Values_From_Raw(*raw.Value()) : Par_Gen_Missing_File_Defaults();
}

QByteArray Par_Gen_Document_Bytes(const Par_Gen_Values& v)
{
    Xml_Writer xml;
    xml.Start_Element("Par_Gen");
    Append_Position(xml, "Device_Type_Type", v.Device_Type_Type, Device_Type_Count);
    Append_Position(xml, "Port_1_Baud", v.Port_1_Baud, Baud_Count);
    Append_Position(xml, "Port_1_Par", v.Port_1_Par, Parity_Count);
    Append_Position(xml, "Port_1_StopBits", v.Port_1_StopBits, Stop_Bits_Count);
    Append_List(xml, "Port_1_Devices", v.Port_1_Devices);
    Append_Position(xml, "Port_0_Baud", v.Port_0_Baud, Baud_Count);
    Append_Position(xml, "Port_0_Par", v.Port_0_Par, Parity_Count);
    Append_Position(xml, "Port_0_StopBits", v.Port_0_StopBits, Stop_Bits_Count);
    Append_List(xml, "Port_0_Devices", v.Port_0_Devices);
    Append_Position(xml, "Port_Master_Serial", v.Port_Master_Serial, Master_Serial_Count);
    Append_Position(xml, "Port_Master_Baud", v.Port_Master_Baud, Baud_Count);
    Append_Position(xml, "Port_Master_Par", v.Port_Master_Par, Parity_Count);
    Append_Position(xml, "Port_Master_StopBits", v.Port_Master_StopBits, Stop_Bits_Count);
    xml.Text_Element("Port_Master_TO", v.Port_Master_TO);
    for (int i = 0; i < 4; ++i)
        xml.Text_Element(IP_Names[i], v.Ethernet_IP[i]);
    for (int i = 0; i < 4; ++i)
        xml.Text_Element(SM_Names[i], v.Ethernet_SM[i]);
    for (int i = 0; i < 4; ++i)
        xml.Text_Element(GAT_Names[i], v.Ethernet_GAT[i]);
    xml.Text_Element("Ethernet_EN_GAT", v.Ethernet_EN_GAT ? QStringLiteral("1") : QStringLiteral("0"));
    xml.End_Element();
    xml.Comment(QStringLiteral("SW_VERSION = 2.100"));
    return xml.Bytes() + '\n';
}

Result<> Write_Par_Gen_File(const QString& path, const Par_Gen_Values& values)
{
    return Write_File_Atomic(path, Par_Gen_Document_Bytes(values));
}
