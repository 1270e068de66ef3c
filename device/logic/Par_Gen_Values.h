#pragma once
// The communication parameters of one configuration, as the settings
// dialog holds them: list choices as zero-based positions, free values as
// the text the user typed.
#include "Par_Gen_Names.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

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

// The baud rate list's entries as the dialog shows them ("1200" ...).
QStringList Baud_Rate_Texts();
// The master serial line list's entries ("RS232", "RS485").
QStringList Master_Serial_Texts();

struct Par_Gen_Values
{
    // The values of a configuration without ParGen.xml (device type 1).
    Par_Gen_Values();

    int Device_Type_Type;

    int Port_1_Baud;
    int Port_1_Par;
    int Port_1_StopBits;
    QStringList Port_1_Devices;

    int Port_0_Baud;
    int Port_0_Par;
    int Port_0_StopBits;
    QStringList Port_0_Devices;

    int Port_Master_Serial;
    int Port_Master_Baud;
    int Port_Master_Par;
    int Port_Master_StopBits;
    QString Port_Master_TO;

    std::array<QString, 4> Ethernet_IP;
    std::array<QString, 4> Ethernet_SM;
    std::array<QString, 4> Ethernet_GAT;
    bool Ethernet_EN_GAT;

    bool operator==(const Par_Gen_Values& other) const;
    bool operator!=(const Par_Gen_Values& other) const { return !(*this == other); }

    // The field that holds an element, for code that walks the elements in
    // file order; null when the element is of another kind.
    int* Position(Par_Gen_Element element);
    QString* Text(Par_Gen_Element element);
    QStringList* List(Par_Gen_Element element);
    const int* Position(Par_Gen_Element element) const;
    const QString* Text(Par_Gen_Element element) const;
    const QStringList* List(Par_Gen_Element element) const;
};

// The values of a configuration that has no ParGen.xml yet (device type 1).
Par_Gen_Values Par_Gen_Missing_File_Defaults();

// The values an existing file gives when none of its elements can be read
// (device type 0, all else as for a missing file).
Par_Gen_Values Par_Gen_Missing_Element_Defaults();

// Lenient integer parse used by every reader and by the checks: an
// optional sign and decimal digits only, within 32 bits. Anything else
// ("", "abc", " 2", "6 5", "0x10", "99999999999") is not a number and
// gives `fallback`.
int Parse_Int_Or(const QString& text, int fallback);
