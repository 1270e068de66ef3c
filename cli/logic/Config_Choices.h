#pragma once
// What a stored parameter means to a person: the entries of the choice
// lists exactly as the settings dialog shows them.
#include "Choice_Entries.h"

// True for the baud rate elements, whose entries are bit/s.
bool Is_Baud_Element(Par_Gen_Element element);
