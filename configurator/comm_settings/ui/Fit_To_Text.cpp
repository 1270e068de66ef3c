/*
 * Measures texts in the font a control uses and adapts the font, width or height until they fit. A
 * combo box gets a smaller font, a button a new width within bounds, a label more lines around a
 * fixed middle. The results hold for the text and size of the moment, so a change of either needs
 * a new call.
 */
#include "Fit_To_Text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionComboBox>

namespace {

constexpr int Smallest_Pixel_Size = 8;

int Widest_Item(const QComboBox* combo, const QFontMetrics& metrics)
{
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    return widest;
}

} // namespace

int Combo_Text_Room(const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = QRect(QPoint(), combo->size());
    option.editable = false;
    return combo->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
               .width()
           - 4;
}

void Fit_Items_To_Width(QComboBox* combo)
{
    // Start again from the inherited font: a language change may bring
    // shorter texts back.
    combo->setFont(QFont());
    const int room = Combo_Text_Room(combo);
    QFont font = combo->font();
    if (Widest_Item(combo, QFontMetrics(font)) > room) {
        font.setStretch(QFont::SemiCondensed);
        // A font set in points reports a pixel size of -1; QFontInfo then supplies the real size
        // to count down from.
        int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        while (Widest_Item(combo, QFontMetrics(font)) > room && size > Smallest_Pixel_Size)
            font.setPixelSize(--size);
        combo->setFont(font);
    }
    combo->view()->setMinimumWidth(Widest_Item(combo, combo->view()->fontMetrics()) + 24);
}

void Fit_Button_To_Text(QPushButton* button, int min_width, int max_width)
{
    button->resize(qBound(min_width, button->sizeHint().width(), qMax(min_width, max_width)),
                   button->height());
}

void Fit_Label_To_Text(QLabel* label, int line_height)
{
    // The middle survives repeated calls: y 12 and height 15 give 19, a height of 30 then starts
    // at 4, and back at 15 the label returns to 12.
    const int middle = label->y() + label->height() / 2;
    const bool too_long = label->fontMetrics().horizontalAdvance(label->text()) > label->width();
    label->setWordWrap(too_long);
    const int height = too_long ? qMax(line_height, label->heightForWidth(label->width())) : line_height;
    label->setGeometry(label->x(), middle - height / 2, label->width(), height);
}
