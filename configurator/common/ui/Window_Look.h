#pragma once
// The look that every configurator window shares: background colour,
// text size, the title band with the software code, the bottom band with
// the dialog's buttons, and the picture buttons.
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

inline const QColor Window_Background(248, 247, 237);
inline const QColor Label_Grey(128, 128, 128);
inline const QColor Button_Text(51, 51, 51);
inline const QColor Button_Pressed(255, 128, 0);

constexpr int Title_Band_Height = 69;
constexpr int Bottom_Band_Height = 40;
constexpr int Window_Text_Pixels = 11;

// Background colour and the 11 px sans-serif text of every window.
void Apply_Window_Look(QWidget* window);

// A grey label; bold when asked. Pixel size 11 unless given.
QLabel* Make_Grey_Label(QWidget* parent, bool bold, int pixel_size = Window_Text_Pixels);

// The configurator's button: caption in dark grey, a picture, hot-track
// and pressed colours; its hint is shown as a tool tip.
class TLbButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TLbButton(QWidget* parent = nullptr);
    // Takes the icon from the desktop's theme, else the style's own picture,
    // so the button never shows an empty picture.
    void Set_Picture(const QString& theme_name, QStyle::StandardPixmap fallback);
    void Set_Hint(const QString& hint) { setToolTip(hint); }
    // Caption aligned to the left (the main window's step buttons).
    void Set_Caption_Left();
};

// Title band: 69 px high, L_SW_Code in large grey letters, L_SW_Desc
// (grey, bold) under it.
class Title_Band : public QWidget
{
    Q_OBJECT
public:
    explicit Title_Band(QWidget* parent = nullptr);
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
};

// Bottom band: 40 px high; buttons added in order sit side by side at
// its right end.
class Bottom_Band : public QWidget
{
    Q_OBJECT
public:
    explicit Bottom_Band(QWidget* parent = nullptr);
    void Add_Button(QPushButton* button);
};
