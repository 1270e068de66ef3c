#include "Par_Gen_Values.h"

bool Par_Gen_Values::operator==(const Par_Gen_Values& o) const
{
    return Device_Type_Type == o.Device_Type_Type && Port_1_Baud == o.Port_1_Baud
           && Port_1_Par == o.Port_1_Par && Port_1_StopBits == o.Port_1_StopBits
           && Port_1_Devices == o.Port_1_Devices && Port_0_Baud == o.Port_0_Baud && Port_0_Par == o.Port_0_Par
           && Port_0_StopBits == o.Port_0_StopBits && Port_0_Devices == o.Port_0_Devices
           && Port_Master_Serial == o.Port_Master_Serial && Port_Master_Baud == o.Port_Master_Baud
           && Port_Master_Par == o.Port_Master_Par && Port_Master_StopBits == o.Port_Master_StopBits
           && Port_Master_TO == o.Port_Master_TO && Ethernet_IP == o.Ethernet_IP
           && Ethernet_SM == o.Ethernet_SM && Ethernet_GAT == o.Ethernet_GAT
           && Ethernet_EN_GAT == o.Ethernet_EN_GAT;
}

Par_Gen_Values Par_Gen_Missing_File_Defaults()
{
    return Par_Gen_Values{};
}

Par_Gen_Values Par_Gen_Missing_Element_Defaults()
{
    Par_Gen_Values values;
    values.Device_Type_Type = 0;
    return values;
}

int Parse_Int_Or(const QString& text, int fallback)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return fallback;
    // Accumulate as a negative number so that INT_MIN fits.
    constexpr long long Limit = 2147483648LL;
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return fallback;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > Limit)
            return fallback;
    }
    if (!negative && magnitude == Limit)
        return fallback;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QStringList Baud_Rate_Texts()
{
    QStringList texts;
    for (const uint32_t rate : Baud_Rates)
        texts.append(QString::number(rate));
    return texts;
}
