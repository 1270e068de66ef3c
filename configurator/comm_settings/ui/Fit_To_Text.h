#pragma once
// Controls of fixed places that must still show their whole text in any
// language: combo boxes, buttons and labels of the settings panels.
class QComboBox;
class QLabel;
class QPushButton;

// Room for the text of the closed combo box (its edit field, less a margin).
int Combo_Text_Room(const QComboBox* combo);

// Keeps the widest entry whole within the combo's width: a narrower face,
// else a smaller size of the inherited font; the open list is as wide as
// its widest entry.
void Fit_Items_To_Width(QComboBox* combo);

// The button's width as its text and picture need, within the bounds.
void Fit_Button_To_Text(QPushButton* button, int min_width, int max_width);

// A label whose text is longer than the label is wide wraps onto further
// lines and grows in height around its middle; a short one stays one line
// of line_height pixels.
void Fit_Label_To_Text(QLabel* label, int line_height);
