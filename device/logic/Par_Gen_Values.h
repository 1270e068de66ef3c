#pragma once
// The communication parameters of one configuration, as the settings
// dialog holds them: list choices as zero-based positions, free values as
// the text the user typed.
#include "Par_Gen_Names.h"
#include <QString>
#include <QStringList>
#include <array>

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
