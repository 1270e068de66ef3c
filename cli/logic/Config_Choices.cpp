#include "Config_Choices.h"
#include "Choice_Texts.h"
#include "Par_Gen_Values.h"

namespace {

QStringList Table_Range(const QStringList& texts, int first, int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << texts.value(first + i);
    return entries;
}

} // namespace

bool Is_Baud_Element(Par_Gen_Element element)
{
    using E = Par_Gen_Element;
    return element == E::Port_1_Baud || element == E::Port_0_Baud || element == E::Port_Master_Baud;
}

QStringList Choice_Texts(Par_Gen_Element element, const QStringList& texts)
{
    using E = Par_Gen_Element;
    switch (element) {
    case E::Device_Type_Type:
        return Table_Range(texts, Text_Device_Type_First, Device_Type_Count);
    case E::Port_1_Baud:
    case E::Port_0_Baud:
    case E::Port_Master_Baud:
        return Baud_Rate_Texts();
    case E::Port_1_Par:
    case E::Port_0_Par:
    case E::Port_Master_Par:
        return Table_Range(texts, Text_Parity_First, Parity_Count);
    case E::Port_1_StopBits:
    case E::Port_0_StopBits:
    case E::Port_Master_StopBits:
        return Table_Range(texts, Text_Stop_Bits_First, Stop_Bits_Count);
    case E::Port_Master_Serial:
        return Master_Serial_Texts();
    default:
        return {};
    }
}
