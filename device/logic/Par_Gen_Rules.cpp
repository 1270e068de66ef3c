#include "Par_Gen_Rules.h"

namespace {

bool Has_Ethernet(const Par_Gen_Values& v)
{
    return v.Device_Type_Type == 1 || v.Device_Type_Type == 2;
}

bool Byte_Out_Of_Range(const QString& text)
{
    const int n = Field_Number(text);
    return n < 0 || n > 255;
}

// Parity other than NONE together with 2 stop bits.
bool Parity_With_Two_Stop_Bits(int parity, int stop_bits)
{
    return parity > 0 && stop_bits > 0;
}

std::optional<Par_Gen_Rule_Failure> Check_Lines(const Par_Gen_Values& v)
{
    using F = Par_Gen_Field;
    const bool ethernet = Has_Ethernet(v);
    if (ethernet && Parity_With_Two_Stop_Bits(v.Port_1_Par, v.Port_1_StopBits))
        return Par_Gen_Rule_Failure{1, 492, F::Port_1_StopBits};
    if (ethernet && Parity_With_Two_Stop_Bits(v.Port_0_Par, v.Port_0_StopBits))
        return Par_Gen_Rule_Failure{2, 493, F::Port_0_StopBits};
    // Without Ethernet the master and slave port 0 share RS232 and RS485 0;
    // whichever of them is on RS232 must use one stop bit.
    if (!ethernet && v.Port_Master_Serial == 1 && v.Port_0_StopBits > 0)
        return Par_Gen_Rule_Failure{3, 494, F::Port_0_StopBits};
    if (ethernet && Parity_With_Two_Stop_Bits(v.Port_Master_Par, v.Port_Master_StopBits))
        return Par_Gen_Rule_Failure{4, 495, F::Port_Master_StopBits};
    if (!ethernet && v.Port_Master_Serial == 0 && v.Port_Master_StopBits > 0)
        return Par_Gen_Rule_Failure{5, 496, F::Port_Master_StopBits};
    const int time_out = Field_Number(v.Port_Master_TO);
    if (time_out < 0 || time_out > 65000)
        return Par_Gen_Rule_Failure{6, 497, F::Port_Master_TO};
    return std::nullopt;
}

std::optional<Par_Gen_Rule_Failure> Check_Address(const std::array<QString, 4>& bytes, int first_rule,
                                                  int first_message, Par_Gen_Field first_field)
{
    for (int i = 0; i < 4; ++i) {
        if (Byte_Out_Of_Range(bytes[i]))
            return Par_Gen_Rule_Failure{first_rule + i, first_message + i,
                                        static_cast<Par_Gen_Field>(static_cast<int>(first_field) + i)};
    }
    return std::nullopt;
}

} // namespace

std::optional<Par_Gen_Rule_Failure> First_Failing_Rule(const Par_Gen_Values& v)
{
    if (auto failure = Check_Lines(v))
        return failure;
    // The Ethernet panel is shown, and so checked, whenever the type is not 0.
    if (v.Device_Type_Type == 0)
        return std::nullopt;
    if (auto failure = Check_Address(v.Ethernet_IP, 7, 498, Par_Gen_Field::Ethernet_IP1))
        return failure;
    if (auto failure = Check_Address(v.Ethernet_SM, 11, 502, Par_Gen_Field::Ethernet_SM1))
        return failure;
    if (v.Ethernet_EN_GAT)
        return Check_Address(v.Ethernet_GAT, 15, 506, Par_Gen_Field::Ethernet_GAT1);
    return std::nullopt;
}
