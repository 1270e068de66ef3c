#pragma once
// Helpers every configurator window uses to show its texts.
#include <QString>

class QLabel;

// The entry of the text table at index (empty for an index outside it).
QString Text(int index);

// Sets a label's text and sizes the label to it, as the windows' labels
// size themselves automatically.
void Set_Label_Text(QLabel* label, const QString& text);
