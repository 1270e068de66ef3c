#pragma once
// The checks made before the communication parameters are saved: the
// first failing rule decides the message shown to the user.
#include "Par_Gen_Values.h"
#include <optional>

// The value a failing rule is about (the dialog may focus its control).
enum class Par_Gen_Field
{
    Port_1_StopBits,
    Port_0_StopBits,
    Port_Master_StopBits,
    Port_Master_TO,
    Ethernet_IP1,
    Ethernet_IP2,
    Ethernet_IP3,
    Ethernet_IP4,
    Ethernet_SM1,
    Ethernet_SM2,
    Ethernet_SM3,
    Ethernet_SM4,
    Ethernet_GAT1,
    Ethernet_GAT2,
    Ethernet_GAT3,
    Ethernet_GAT4,
};

struct Par_Gen_Rule_Failure
{
    int Rule = 0;          // 1..18, in checking order
    int Message_Index = 0; // index into Texts: 492..509
    Par_Gen_Field Field = Par_Gen_Field::Port_Master_TO;
};

// The element a rule's field is stored in.
Par_Gen_Element Field_Element(Par_Gen_Field field);

// std::nullopt when every rule holds (the values may be saved).
std::optional<Par_Gen_Rule_Failure> First_Failing_Rule(const Par_Gen_Values& values);

// A value that no configuration may hold, whatever its device type: one
// that ParGen.xml would not give back as it was written, or that the
// dialog would never let in. Every way into a configuration (the dialog's
// OK, plexor config set and import, a targets file's columns) and out of
// it (export) asks First_Invalid_Value, so that they agree.
struct Par_Gen_Value_Fault
{
    Par_Gen_Element Element = Par_Gen_Element::Device_Type_Type;
    QString Value;         // the value as text (one entry for a device list)
    QString Reason;        // why, in English: "not a position of its list (-1 to 7)"
    int Message_Index = 0; // the dialog's message in Texts for a device ID (516.. 520), else 0
};

// The first fault in file order: a position outside -1 (no choice) to
// its list's last; a text with a character other than printable ASCII,
// or of blanks only (read back as empty); a device ID the dialog's ADD
// refuses (not 0..250, or the same number twice: "3" and "03").
std::optional<Par_Gen_Value_Fault> First_Invalid_Value(const Par_Gen_Values& values);

// A text value the file gives back as written: printable ASCII, and not
// blanks only.
bool Is_Storable_Text(const QString& text);

// Number typed in an edit field for the range checks: -1 when not a number.
inline int Field_Number(const QString& text)
{
    return Parse_Int_Or(text, -1);
}
