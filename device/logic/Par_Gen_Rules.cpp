/*
 * Judges a set of communication parameters in two independent ways. First_Failing_Rule applies the
 * numbered rules, which depend on the device type, and stops at the first failure;
 * First_Invalid_Value walks the elements and tests each value on its own, whatever the type. Both
 * return std::nullopt when nothing is wrong and otherwise carry what a message needs. Neither
 * changes the values, and Field_Element links a failed rule back to the element that stores its
 * field.
 */
#include "Par_Gen_Rules.h"
#include "Device_ID_Check.h"

namespace {

// Any other type, -1 for no choice included, counts as without Ethernet for the line rules,
// whereas First_Failing_Rule skips the address rules for type 0 alone.
bool Has_Ethernet(const Par_Gen_Values& v)
{
    return v.Device_Type_Type == 1 || v.Device_Type_Type == 2;
}

// Text that is not a number comes back from Field_Number as -1, so the lower bound refuses it too:
// "255" passes, while "256", "" and "abc" do not.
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

// The order of the tests is the order of the rule numbers, and the first hit decides the message.
// With type 1, Port_1_Par 1 and Port_1_StopBits 1 the result is rule 1 with message 492, even if
// the timeout is wrong as well. A position of -1 is not above 0, so a missing choice of parity or
// stop bits breaks none of these rules.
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
    // Both ends are allowed. An empty or non-numeric timeout arrives as -1 and fails here as well.
    if (time_out < 0 || time_out > 65000)
        return Par_Gen_Rule_Failure{6, 497, F::Port_Master_TO};
    return std::nullopt;
}

// Rule, message and field all advance with the byte, so each address needs four consecutive
// numbers of each and four neighbouring enumerators. For the IP address (7, 498, Ethernet_IP1) a
// bad third byte, i = 2, gives rule 9, message 500 and Ethernet_IP3.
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

Par_Gen_Element Field_Element(Par_Gen_Field field)
{
    using F = Par_Gen_Field;
    using E = Par_Gen_Element;
    switch (field) {
    case F::Port_1_StopBits:
        return E::Port_1_StopBits;
    case F::Port_0_StopBits:
        return E::Port_0_StopBits;
    case F::Port_Master_StopBits:
        return E::Port_Master_StopBits;
    case F::Port_Master_TO:
        return E::Port_Master_TO;
    default: // the twelve address bytes, in the order of their elements
        // The distance from Ethernet_IP1 carries over to the elements: Ethernet_SM2 lies 5 fields
        // after it, so the element 5 steps on is taken. A new Par_Gen_Field that is not an address
        // byte needs its own case, or it would land here.
        return Par_Gen_Next(E::Ethernet_IP1, static_cast<int>(field) - static_cast<int>(F::Ethernet_IP1));
    }
}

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
    // The gateway bytes count only while the gateway is enabled; otherwise they may hold text that
    // is no number.
    if (v.Ethernet_EN_GAT)
        return Check_Address(v.Ethernet_GAT, 15, 506, Par_Gen_Field::Ethernet_GAT1);
    return std::nullopt;
}

bool Is_Storable_Text(const QString& text)
{
    // An empty text is storable, so the flag starts false for it; for any other text it stays true
    // until a character other than a space is met.
    bool blanks_only = !text.isEmpty();
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
        blanks_only = blanks_only && c == QLatin1Char(' ');
    }
    return !blanks_only;
}

namespace {

// Messages of the device ID lists in the text table.
constexpr int Text_Slave1_ID_Range = 516;
constexpr int Text_Slave1_ID_Used = 517;
constexpr int Text_Slave0_ID_Range = 519;
constexpr int Text_Slave0_ID_Used = 520;

std::optional<Par_Gen_Value_Fault> List_Fault(Par_Gen_Element element, const QStringList& entries)
{
    const bool slave1 = element == Par_Gen_Element::Port_1_Devices;
    // Holds the entries accepted so far, so each ID is compared with those ahead of it. With "3"
    // followed by "03" it is the second entry that is reported.
    QStringList before;
    for (const QString& entry : entries) {
        switch (Check_New_Device_ID(entry, before)) {
        case Device_ID_Check::Out_Of_Range:
            return Par_Gen_Value_Fault{element, entry,
                                       QStringLiteral("a device ID must be a number from 0 to 250"),
                                       slave1 ? Text_Slave1_ID_Range : Text_Slave0_ID_Range};
        case Device_ID_Check::Already_Used:
            return Par_Gen_Value_Fault{element, entry, QStringLiteral("the device ID is in the list twice"),
                                       slave1 ? Text_Slave1_ID_Used : Text_Slave0_ID_Used};
        case Device_ID_Check::Accepted:
            before << entry;
            break;
        }
    }
    return std::nullopt;
}

std::optional<Par_Gen_Value_Fault> Text_Fault(Par_Gen_Element element, const QString& text)
{
    if (Is_Storable_Text(text))
        return std::nullopt;
    // Only refused texts get here: a run of spaces gets the first reason, a text such as "é" the
    // second.
    const QString reason = text.trimmed().isEmpty()
                               ? QStringLiteral("a value of blanks only, which ParGen.xml gives back empty")
                               : QStringLiteral("holds characters other than printable ASCII");
    return Par_Gen_Value_Fault{element, text, reason, 0};
}

} // namespace

// The three accessors sort the elements by kind, and one that none of them knows, such as
// Ethernet_EN_GAT, is passed over: a bool has no invalid value.
std::optional<Par_Gen_Value_Fault> First_Invalid_Value(const Par_Gen_Values& values)
{
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        if (const int* position = values.Position(element)) {
            // With 8 choices the last position is 7, so -1 to 7 pass and 8 is a fault.
            const int last = Par_Gen_Choice_Count(element) - 1;
            if (*position < No_Choice || *position > last)
                return Par_Gen_Value_Fault{
                    element, QString::number(*position),
                    QStringLiteral("not a position of its list (-1 for no choice, or 0 to %1)").arg(last), 0};
        } else if (const QString* text = values.Text(element)) {
            if (auto fault = Text_Fault(element, *text))
                return fault;
        } else if (const QStringList* list = values.List(element)) {
            if (auto fault = List_Fault(element, *list))
                return fault;
        }
    }
    return std::nullopt;
}
