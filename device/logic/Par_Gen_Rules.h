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

// std::nullopt when every rule holds (the values may be saved).
std::optional<Par_Gen_Rule_Failure> First_Failing_Rule(const Par_Gen_Values& values);

// Number typed in an edit field for the range checks: -1 when not a number.
inline int Field_Number(const QString& text)
{
    return Parse_Int_Or(text, -1);
}
