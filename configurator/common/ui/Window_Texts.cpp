/*
 * Looks up window texts by number and fits labels to them.
 */
#include "Window_Texts.h"

#include "ULanguage.h"

#include <QLabel>

QString Text(int index)
{
    return Texts.value(index);
}

void Set_Label_Text(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}
