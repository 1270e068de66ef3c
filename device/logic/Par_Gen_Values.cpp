/*
 * Holds the parameters as plain fields and gives access to them by element. Position, Text and
 * List each return the address of a field of their kind or null, so code that walks the elements
 * tries them in turn; Set_Defaults fills the values that way from one column of the element table.
 * Parse_Int_Or turns the column's texts into positions and is strict about what counts as a
 * number.
 */
#include "Par_Gen_Values.h"

// Compares field by field, so a new member must be added here or a difference in it goes
// unnoticed.
bool Par_Gen_Values::operator==(const Par_Gen_Values& o) const
{
    return Device_Type_Type == o.Device_Type_Type && Port_1_Baud == o.Port_1_Baud
           && Port_1_Par == o.Port_1_Par && Port_1_StopBits == o.Port_1_StopBits
           && Port_1_Devices == o.Port_1_Devices && Port_0_Baud == o.Port_0_Baud && Port_0_Par == o.Port_0_Par
           && Port_0_StopBits == o.Port_0_StopBits && Port_0_Devices == o.Port_0_Devices
           && Port_Master_Serial == o.Port_Master_Serial && Port_Master_Baud == o.Port_Master_Baud
           && Port_Master_Par == o.Port_Master_Par && Port_Master_StopBits == o.Port_Master_StopBits
           && Port_Master_TO == o.Port_Master_TO && Ethernet_IP == o.Ethernet_IP
           && Ethernet_SM == o.Ethernet_SM && Ethernet_GAT == o.Ethernet_GAT
           && Ethernet_EN_GAT == o.Ethernet_EN_GAT;
}

namespace {

// Every value from one default column of the table; the lists empty.
void Set_Defaults(Par_Gen_Values& values, const char* Par_Gen_Row::*column)
{
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        const QString text = QLatin1String(Par_Gen_Row_Of(element).*column);
        // A column text that is no number leaves the position at No_Choice.
        if (int* position = values.Position(element))
            *position = Parse_Int_Or(text, No_Choice);
        else if (QString* value = values.Text(element))
            *value = text;
        else if (QStringList* list = values.List(element))
            list->clear();
    }
    // The switch is a bool that no accessor returns, so it is set apart from the loop; any text
    // but "1" means off.
    values.Ethernet_EN_GAT = QLatin1String(Par_Gen_Row_Of(Par_Gen_Element::Ethernet_EN_GAT).*column) == u"1";
}

} // namespace

// The int and bool members have no initialisers and get their first value here. A new int member
// without a case in Position would stay uninitialised.
Par_Gen_Values::Par_Gen_Values()
{
    Set_Defaults(*this, &Par_Gen_Row::Missing_File);
}

int* Par_Gen_Values::Position(Par_Gen_Element element)
{
    using E = Par_Gen_Element;
    switch (element) {
    case E::Device_Type_Type:
        return &Device_Type_Type;
    case E::Port_1_Baud:
        return &Port_1_Baud;
    case E::Port_1_Par:
        return &Port_1_Par;
    case E::Port_1_StopBits:
        return &Port_1_StopBits;
    case E::Port_0_Baud:
        return &Port_0_Baud;
    case E::Port_0_Par:
        return &Port_0_Par;
    case E::Port_0_StopBits:
        return &Port_0_StopBits;
    case E::Port_Master_Serial:
        return &Port_Master_Serial;
    case E::Port_Master_Baud:
        return &Port_Master_Baud;
    case E::Port_Master_Par:
        return &Port_Master_Par;
    case E::Port_Master_StopBits:
        return &Port_Master_StopBits;
    default:
        return nullptr;
    }
}

QString* Par_Gen_Values::Text(Par_Gen_Element element)
{
    using E = Par_Gen_Element;
    const int at = static_cast<int>(element);
    // Each address must have four consecutive enumerators, since the distance from the first is
    // the array index: the element two after Ethernet_IP1 gives Ethernet_IP[2].
    const auto in = [at](E first) {
        return at >= static_cast<int>(first) && at < static_cast<int>(first) + 4;
    };
    if (element == E::Port_Master_TO)
        return &Port_Master_TO;
    if (in(E::Ethernet_IP1))
        return &Ethernet_IP[static_cast<size_t>(at - static_cast<int>(E::Ethernet_IP1))];
    if (in(E::Ethernet_SM1))
        return &Ethernet_SM[static_cast<size_t>(at - static_cast<int>(E::Ethernet_SM1))];
    if (in(E::Ethernet_GAT1))
        return &Ethernet_GAT[static_cast<size_t>(at - static_cast<int>(E::Ethernet_GAT1))];
    return nullptr;
}

QStringList* Par_Gen_Values::List(Par_Gen_Element element)
{
    switch (element) {
    case Par_Gen_Element::Port_1_Devices:
        return &Port_1_Devices;
    case Par_Gen_Element::Port_0_Devices:
        return &Port_0_Devices;
    default:
        return nullptr;
    }
}

const int* Par_Gen_Values::Position(Par_Gen_Element element) const
{
    // The cast only reuses the lookup above, which writes nothing, and the return type makes the
    // result const again.
    return const_cast<Par_Gen_Values*>(this)->Position(element);
}

const QString* Par_Gen_Values::Text(Par_Gen_Element element) const
{
    return const_cast<Par_Gen_Values*>(this)->Text(element);
}

const QStringList* Par_Gen_Values::List(Par_Gen_Element element) const
{
    return const_cast<Par_Gen_Values*>(this)->List(element);
}

Par_Gen_Values Par_Gen_Missing_File_Defaults()
{
    return Par_Gen_Values{};
}

Par_Gen_Values Par_Gen_Missing_Element_Defaults()
{
    Par_Gen_Values values;
    // Overwrites everything the constructor has just set, so no value of the missing-file column
    // is left.
    Set_Defaults(values, &Par_Gen_Row::Missing_Element);
    return values;
}

int Parse_Int_Or(const QString& text, int fallback)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches both the empty text and a sign with no digits after it.
    if (i == text.size())
        return fallback;
    // Accumulate as a negative number so that INT_MIN fits.
    constexpr long long Limit = 2147483648LL;
    // The sign is applied at the end. Being wider than int, this can reach 2147483648, one more
    // than the largest int.
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return fallback;
        magnitude = magnitude * 10 + (c - u'0');
        // Testing after each digit keeps the product small however long the text is: at most
        // 2147483648 is multiplied by 10, which long long holds easily. Leading zeros do no harm,
        // so "007" gives 7.
        if (magnitude > Limit)
            return fallback;
    }
    // "-2147483648" is the smallest int and passes; the same digits without a minus are one too
    // large and give the fallback.
    if (!negative && magnitude == Limit)
        return fallback;
    return static_cast<int>(negative ? -magnitude : magnitude);
}
