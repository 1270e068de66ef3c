#pragma once
// The entries of the list a position parameter chooses from, as the
// settings dialog shows them and `plexor config` names them: taken from
// the text table where the list is translated, else from the device layer.
#include "Par_Gen_Names.h"
#include <QStringList>

// The entries by position; empty for an element that is not a position.
QStringList Choice_Entries(Par_Gen_Element element, const QStringList& texts);
