#pragma once
// The fixed lists a position parameter of ParGen.xml chooses from: which
// lists there are, how long each is and, where the device decides them,
// their entries. Which list an element uses is a column of the names table.
#include <QStringList>
#include <array>
#include <cstdint>

enum class Par_Gen_Choice_List
{
    None, // the element is not a position
    Device_Type,
    Baud,
    Parity,
    Stop_Bits,
    Master_Serial,
};

// Position of a choice list that has no choice (a stored number outside
// the list); written back as -1.
inline constexpr int No_Choice = -1;

// Sizes of the fixed choice lists. A position read from ParGen.xml outside
// 0..size-1 becomes No_Choice. A position set outside its list (a
// configuration decoded from a device that holds such a number) is saved
// as that number, so that the image built again holds it too.
inline constexpr int Device_Type_Count = 3; // 0 no Ethernet, 1 RS232+2xRS485, 2 3xRS485
// The baud rate list: bit/s by position.
inline constexpr std::array<uint32_t, 8> Baud_Rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr int Baud_Count = static_cast<int>(Baud_Rates.size());
inline constexpr int Parity_Count = 3;        // NONE, EVEN, ODD
inline constexpr int Stop_Bits_Count = 2;     // 1, 2
inline constexpr int Master_Serial_Count = 2; // RS232, RS485

// The number of entries of a list; 0 for None.
constexpr int Choice_Count(Par_Gen_Choice_List list)
{
    switch (list) {
    case Par_Gen_Choice_List::Device_Type:
        return Device_Type_Count;
    case Par_Gen_Choice_List::Baud:
        return Baud_Count;
    case Par_Gen_Choice_List::Parity:
        return Parity_Count;
    case Par_Gen_Choice_List::Stop_Bits:
        return Stop_Bits_Count;
    case Par_Gen_Choice_List::Master_Serial:
        return Master_Serial_Count;
    case Par_Gen_Choice_List::None:
        break;
    }
    return 0;
}

// The baud rate list's entries as the dialog shows them ("1200" ...).
QStringList Baud_Rate_Texts();
// The master serial line list's entries ("RS232", "RS485").
QStringList Master_Serial_Texts();
