#pragma once
// The communication parameters of one configuration, as the settings
// dialog holds them: list choices as zero-based positions, free values as
// the text the user typed.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// Position of a choice list that has no choice (a stored number outside
// the list); written back as -1.
inline constexpr int No_Choice = -1;

// Sizes of the fixed choice lists. A read position outside 0..size-1
// becomes No_Choice.
inline constexpr int Device_Type_Count = 3; // 0 no Ethernet, 1 RS232+2xRS485, 2 3xRS485
// The baud rate list: bit/s by position.
inline constexpr std::array<uint32_t, 8> Baud_Rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
inline constexpr int Baud_Count = static_cast<int>(Baud_Rates.size());
inline constexpr int Parity_Count = 3;        // NONE, EVEN, ODD
inline constexpr int Stop_Bits_Count = 2;     // 1, 2
inline constexpr int Master_Serial_Count = 2; // RS232, RS485

// The baud rate list's entries as the dialog shows them ("1200" ...).
QStringList Baud_Rate_Texts();

struct Par_Gen_Values
{
    int Device_Type_Type = 1;

    int Port_1_Baud = 7;
    int Port_1_Par = 0;
    int Port_1_StopBits = 0;
    QStringList Port_1_Devices;

    int Port_0_Baud = 7;
    int Port_0_Par = 0;
    int Port_0_StopBits = 0;
    QStringList Port_0_Devices;

    int Port_Master_Serial = 0;
    int Port_Master_Baud = 7;
    int Port_Master_Par = 0;
    int Port_Master_StopBits = 0;
    QString Port_Master_TO = QStringLiteral("1000");

    std::array<QString, 4> Ethernet_IP{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                       QStringLiteral("10")};
    std::array<QString, 4> Ethernet_SM{QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
                                       QStringLiteral("0")};
    std::array<QString, 4> Ethernet_GAT{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                        QStringLiteral("1")};
    bool Ethernet_EN_GAT = false;

    bool operator==(const Par_Gen_Values& other) const;
    bool operator!=(const Par_Gen_Values& other) const { return !(*this == other); }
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
