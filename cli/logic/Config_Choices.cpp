/*
 * Tells baud rate elements by the choice list their row names.
 */
#include "Config_Choices.h"

bool Is_Baud_Element(Par_Gen_Element element)
{
    return Par_Gen_Row_Of(element).List == Par_Gen_Choice_List::Baud;
}
