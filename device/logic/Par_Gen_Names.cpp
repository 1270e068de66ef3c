/*
 * Holds one constant row per ParGen.xml element and answers lookups from it. The enumerator's
 * number is the row's index, so the rows must stand in the order of Par_Gen_Element: two swapped
 * rows would still compile and give each element the other's name and defaults. A row left out at
 * the end would compile too, leaving a null name. Element to row is a direct index; name to
 * element is a search that goes through the same rows.
 */
#include "Par_Gen_Names.h"

namespace {

using K = Par_Gen_Kind;
using L = Par_Gen_Choice_List;

// The record compares Device_Type_Type, Port_Master_Serial and
// Ethernet_EN_GAT as texts and bank.bin holds no Ethernet value or device
// type: their fallbacks in those columns are never used.
// clang-format off
const Par_Gen_Row Rows[Par_Gen_Element_Count] = {
    // Name                  Kind         List                 No file Missing Record Bank
    {"Device_Type_Type",     K::Position, L::Device_Type,      "1",    "0",    0,    0},
    {"Port_1_Baud",          K::Position, L::Baud,             "7",    "7",    7,    7},
    {"Port_1_Par",           K::Position, L::Parity,           "0",    "0",    0,    0},
    {"Port_1_StopBits",      K::Position, L::Stop_Bits,        "0",    "0",    0,    0},
    {"Port_1_Devices",       K::List,     L::None,             "",     "",     255,  0},
    {"Port_0_Baud",          K::Position, L::Baud,             "7",    "7",    7,    7},
    {"Port_0_Par",           K::Position, L::Parity,           "0",    "0",    0,    0},
    {"Port_0_StopBits",      K::Position, L::Stop_Bits,        "0",    "0",    0,    0},
    {"Port_0_Devices",       K::List,     L::None,             "",     "",     255,  0},
    {"Port_Master_Serial",   K::Position, L::Master_Serial,    "0",    "0",    0,    0},
    {"Port_Master_Baud",     K::Position, L::Baud,             "7",    "7",    7,    7},
    {"Port_Master_Par",      K::Position, L::Parity,           "0",    "0",    0,    0},
    {"Port_Master_StopBits", K::Position, L::Stop_Bits,        "0",    "0",    0,    0},
    {"Port_Master_TO",       K::Text,     L::None,             "1000", "1000", 1000, 0},
    {"Ethernet_IP1",         K::Text,     L::None,             "192",  "192",  192,  192},
    {"Ethernet_IP2",         K::Text,     L::None,             "168",  "168",  168,  168},
    {"Ethernet_IP3",         K::Text,     L::None,             "0",    "0",    0,    0},
    {"Ethernet_IP4",         K::Text,     L::None,             "10",   "10",   10,   10},
    {"Ethernet_SM1",         K::Text,     L::None,             "255",  "255",  255,  255},
    {"Ethernet_SM2",         K::Text,     L::None,             "255",  "255",  255,  255},
    {"Ethernet_SM3",         K::Text,     L::None,             "255",  "255",  255,  255},
    {"Ethernet_SM4",         K::Text,     L::None,             "0",    "0",    0,    0},
    {"Ethernet_GAT1",        K::Text,     L::None,             "192",  "192",  192,  192},
    {"Ethernet_GAT2",        K::Text,     L::None,             "168",  "168",  168,  168},
    {"Ethernet_GAT3",        K::Text,     L::None,             "0",    "0",    0,    0},
    {"Ethernet_GAT4",        K::Text,     L::None,             "1",    "1",    1,    1},
    {"Ethernet_EN_GAT",      K::Flag,     L::None,             "0",    "0",    0,    0},
};
// clang-format on

} // namespace

// The element is not range-checked here or in Par_Gen_Next, so callers must stay within the
// enumerators and within a run: Ethernet_IP1 is 14 and picks the fifteenth row, while four steps
// on from it is Ethernet_SM1, not an error. The reference points into the static table and stays
// valid.
const Par_Gen_Row& Par_Gen_Row_Of(Par_Gen_Element element)
{
    return Rows[static_cast<int>(element)];
}

// Goes by the row's list, not its kind: rows with L::None give 0, Port_1_Baud gives 8.
int Par_Gen_Choice_Count(Par_Gen_Element element)
{
    return Choice_Count(Par_Gen_Row_Of(element).List);
}

// Wraps the table's literal without copying it, so the result does not dangle.
QLatin1String Par_Gen_Name(Par_Gen_Element element)
{
    return QLatin1String(Par_Gen_Row_Of(element).Name);
}

// The comparison is case-sensitive and trims nothing, so "port_1_baud" finds no element. The names
// in the table differ from each other, so the first match is the only one.
std::optional<Par_Gen_Element> Par_Gen_Element_Named(const QString& name)
{
    for (const Par_Gen_Element element : Par_Gen_Elements)
        if (name == Par_Gen_Name(element))
            return element;
    return std::nullopt;
}
