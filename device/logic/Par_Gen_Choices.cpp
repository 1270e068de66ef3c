/*
 * Lists the texts of two choice lists; a text's index is its stored position.
 */
#include "Par_Gen_Choices.h"

QStringList Baud_Rate_Texts()
{
    QStringList texts;
    for (const uint32_t rate : Baud_Rates)
        texts.append(QString::number(rate));
    return texts;
}

QStringList Master_Serial_Texts()
{
    return {QStringLiteral("RS232"), QStringLiteral("RS485")};
}
