/*
 * Picks the entries for a position parameter: the element's row names its list, and the entries
 * come from a slice of the text table or from the device layer's own texts.
 */
#include "Choice_Entries.h"
#include "Choice_Texts.h"

namespace {

QStringList Table_Range(const QStringList& texts, int first, int count)
{
    QStringList entries;
    // value() yields an empty string past the end of the table, so a short table keeps the entry
    // count and positions.
    for (int i = 0; i < count; ++i)
        entries << texts.value(first + i);
    return entries;
}

} // namespace

QStringList Choice_Entries(Par_Gen_Element element, const QStringList& texts)
{
    using L = Par_Gen_Choice_List;
    const L list = Par_Gen_Row_Of(element).List;
    switch (list) {
    case L::Device_Type:
        return Table_Range(texts, Text_Device_Type_First, Choice_Count(list));
    case L::Baud:
        return Baud_Rate_Texts();
    case L::Parity:
        return Table_Range(texts, Text_Parity_First, Choice_Count(list));
    case L::Stop_Bits:
        return Table_Range(texts, Text_Stop_Bits_First, Choice_Count(list));
    case L::Master_Serial:
        return Master_Serial_Texts();
    case L::None:
        break;
    }
    return {};
}
