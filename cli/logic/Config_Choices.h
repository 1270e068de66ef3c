#pragma once
// What a stored parameter means to a person: the entries of the choice
// lists as the settings dialog shows them, taken from the text table
// where the dialog takes them from there.
#include "Par_Gen_Names.h"
#include <QStringList>

// The entries of the list an element chooses from, by position; empty for
// an element that is not a position.
QStringList Choice_Texts(Par_Gen_Element element, const QStringList& texts);

// True for the baud rate elements, whose entries are bit/s.
bool Is_Baud_Element(Par_Gen_Element element);
