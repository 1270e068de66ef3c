/*
 * Gives windows and their parts a common look through palettes, fonts and style sheets. The two
 * bands are built from these pieces: the title band places grey labels at fixed points, and the
 * bottom band lines up its buttons in a layout.
 */
#include "Window_Look.h"

#include <QHBoxLayout>
#include <QIcon>

void Apply_Window_Look(QWidget* window)
{
    // Changes a copy of the window's own palette, so that the other colour roles stay as they
    // were.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Window_Background);
    window->setPalette(palette);
    // A child widget does not paint its palette background unless this is set.
    window->setAutoFillBackground(true);
    QFont font = window->font();
    font.setPixelSize(Window_Text_Pixels);
    window->setFont(font);
}

// The label belongs to parent, which deletes it.
QLabel* Make_Grey_Label(QWidget* parent, bool bold, int pixel_size)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Label_Grey);
    label->setPalette(palette);
    return label;
}

TLbButton::TLbButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("TLbButton { color: rgb(51,51,51); background: rgb(248,247,237);"
                       " border: 1px solid rgb(192,192,192); border-radius: 3px; padding: 2px 6px; }"
                       "TLbButton:hover { background: rgb(255,236,204); border-color: rgb(255,128,0); }"
                       "TLbButton:pressed { background: rgb(255,128,0); color: white; }"
                       "TLbButton:disabled { color: rgb(160,160,160); }"));
}

void TLbButton::Set_Picture(const QString& theme_name, QStyle::StandardPixmap fallback)
{
    setIcon(QIcon::fromTheme(theme_name, style()->standardIcon(fallback)));
}

void TLbButton::Set_Caption_Left()
{
    // setStyleSheet replaces the whole sheet, so the existing rules are put in front again.
    setStyleSheet(styleSheet() + QStringLiteral("TLbButton { text-align: left; }"));
}

Title_Band::Title_Band(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(Title_Band_Height);
    L_SW_Code = Make_Grey_Label(this, false, 32);
    L_SW_Code->move(16, 4);
    L_SW_Desc = Make_Grey_Label(this, true);
    L_SW_Desc->move(16, 44);
}

Bottom_Band::Bottom_Band(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(Bottom_Band_Height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(8);
    // The stretch comes first and takes the spare width, which pushes the buttons added later to
    // the right.
    layout->addStretch(1);
}

void Bottom_Band::Add_Button(QPushButton* button)
{
    button->setParent(this);
    // The cast relies on the constructor having installed a QHBoxLayout.
    static_cast<QHBoxLayout*>(layout())->addWidget(button);
}
