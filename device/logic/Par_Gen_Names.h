#pragma once
// The one place that names the elements of ParGen.xml and gives their
// defaults. Every reader and the writer walk this table; nothing else
// spells an element name.
#include "Par_Gen_Choices.h"
#include <QLatin1String>
#include <QString>
#include <optional>

// The parameters in the order the file stores them.
enum class Par_Gen_Element
{
    Device_Type_Type,
    Port_1_Baud,
    Port_1_Par,
    Port_1_StopBits,
    Port_1_Devices,
    Port_0_Baud,
    Port_0_Par,
    Port_0_StopBits,
    Port_0_Devices,
    Port_Master_Serial,
    Port_Master_Baud,
    Port_Master_Par,
    Port_Master_StopBits,
    Port_Master_TO,
    Ethernet_IP1, // ..IP4 follow
    Ethernet_IP2,
    Ethernet_IP3,
    Ethernet_IP4,
    Ethernet_SM1, // ..SM4 follow
    Ethernet_SM2,
    Ethernet_SM3,
    Ethernet_SM4,
    Ethernet_GAT1, // ..GAT4 follow
    Ethernet_GAT2,
    Ethernet_GAT3,
    Ethernet_GAT4,
    Ethernet_EN_GAT,
};
inline constexpr int Par_Gen_Element_Count = static_cast<int>(Par_Gen_Element::Ethernet_EN_GAT) + 1;

enum class Par_Gen_Kind
{
    Position, // zero-based position in a fixed list of choices
    Text,     // stored as typed
    Flag,     // "1" set, anything else clear
    List,     // one child element per entry
};

struct Par_Gen_Row
{
    const char* Name;
    Par_Gen_Kind Kind;
    Par_Gen_Choice_List List;    // positions: the list they choose from
    const char* Missing_File;    // the stored text a configuration without ParGen.xml stands for
    const char* Missing_Element; // the text taken when the element is missing or unreadable
    // The image builder reads numbers itself, with fallbacks of its own for
    // a missing element or text that is not a number: one for the record
    // (bankK1.bin, bankK2.bin), one for bank.bin. For a list they apply to
    // each entry.
    int Record_Fallback;
    int Bank_Fallback;
};

const Par_Gen_Row& Par_Gen_Row_Of(Par_Gen_Element element);
// The size of the list a position chooses from; 0 for other kinds.
int Par_Gen_Choice_Count(Par_Gen_Element element);
QLatin1String Par_Gen_Name(Par_Gen_Element element);
// The element of that exact name; none for any other text.
std::optional<Par_Gen_Element> Par_Gen_Element_Named(const QString& name);

// The n-th element from `first` on (Ethernet_IP1 + 2 is Ethernet_IP3).
constexpr Par_Gen_Element Par_Gen_Next(Par_Gen_Element first, int n)
{
    return static_cast<Par_Gen_Element>(static_cast<int>(first) + n);
}

// Every element in file order, for range-for.
struct Par_Gen_All_Elements
{
    struct Iterator
    {
        int At;
        Par_Gen_Element operator*() const { return static_cast<Par_Gen_Element>(At); }
        Iterator& operator++()
        {
            ++At;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return At != other.At; }
    };
    Iterator begin() const { return {0}; }
    Iterator end() const { return {Par_Gen_Element_Count}; }
};
inline constexpr Par_Gen_All_Elements Par_Gen_Elements{};

// The elements of one serial port. Slave port 1's positions turn into the
// record's parity and stop-bit codes by rules of their own, which take the
// low byte of a stored number first (they differ only for numbers outside
// the lists).
struct Par_Gen_Port
{
    Par_Gen_Element Baud, Par, Stop_Bits;
    bool Low_Byte_First;
};
inline constexpr Par_Gen_Port Par_Gen_Master_Port{Par_Gen_Element::Port_Master_Baud,
                                                  Par_Gen_Element::Port_Master_Par,
                                                  Par_Gen_Element::Port_Master_StopBits, false};
// The two slave ports by number: Port_0_* and Port_1_*, and their device lists.
inline constexpr Par_Gen_Port Par_Gen_Slave_Ports[2] = {
    {Par_Gen_Element::Port_0_Baud, Par_Gen_Element::Port_0_Par, Par_Gen_Element::Port_0_StopBits, false},
    {Par_Gen_Element::Port_1_Baud, Par_Gen_Element::Port_1_Par, Par_Gen_Element::Port_1_StopBits, true},
};
inline constexpr Par_Gen_Element Par_Gen_Slave_Devices[2] = {Par_Gen_Element::Port_0_Devices,
                                                             Par_Gen_Element::Port_1_Devices};

// The document around the elements.
inline constexpr char Par_Gen_Root_Name[] = "Par_Gen";
inline constexpr char Par_Gen_Entry_Name[] = "Device"; // a device list's entry
inline constexpr char Par_Gen_Version_Comment[] = "SW_VERSION = 2.100";
// The file in a configuration folder.
inline const QString Par_Gen_File_Name = QStringLiteral("ParGen.xml");
