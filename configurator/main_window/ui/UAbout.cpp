#include "UAbout.h"

#include "Choice_Texts.h"
#include "Clickable_Label.h"
#include "Home_Page.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"
#include "Window_Texts.h"

#include <QDesktopServices>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int Client_Width = 425;
constexpr int Client_Height = 148;
constexpr int Data_Dir_Gap = 10; // between the data folder and the OK button
constexpr int Edge_Room = 10;    // between the OK button or the data folder and the box's edges
constexpr int Picture_Size = 96;
constexpr int Text_Left = 120;
constexpr int Value_Left = 232;
// Least room between a caption and its value.
constexpr int Value_Gap = 6;
// Least room right of the longest text.
constexpr int Right_Room = 4;

QLabel* Make_Label(QWidget* parent, const QString& text, int left, int top, bool bold)
{
    QLabel* label = Make_Grey_Label(parent, bold);
    Set_Label_Text(label, text);
    label->move(left, top);
    return label;
}

} // namespace

QPixmap Draw_Product_Picture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 96.0, size / 96.0);

    // DIN-rail housing, front view: grey body, darker top band with the
    // terminal blocks, a label field and three status lights.
    painter.setPen(QPen(QColor(90, 90, 90), 1.5));
    painter.setBrush(QColor(214, 214, 208));
    painter.drawRoundedRect(QRectF(14, 6, 68, 84), 5, 5);
    painter.setBrush(QColor(70, 70, 74));
    painter.drawRect(QRectF(14, 6, 68, 18));
    painter.setBrush(QColor(0, 110, 60));
    for (int i = 0; i < 4; ++i)
        painter.drawRect(QRectF(19 + 15 * i, 10, 12, 10));
    painter.setBrush(QColor(70, 70, 74));
    painter.drawRect(QRectF(14, 72, 68, 18));
    painter.setBrush(QColor(0, 110, 60));
    for (int i = 0; i < 4; ++i)
        painter.drawRect(QRectF(19 + 15 * i, 76, 12, 10));

    painter.setPen(Qt::NoPen);
    const QColor lights[] = {QColor(40, 200, 60), QColor(255, 128, 0), QColor(230, 40, 40)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(lights[i]);
        painter.drawEllipse(QPointF(24, 34 + 9 * i), 3, 3);
    }
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(34, 29, 42, 26));
    painter.setPen(QColor(51, 51, 51));
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(34, 29, 42, 13), Qt::AlignCenter, QStringLiteral("48270"));
    font.setPixelSize(7);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRectF(34, 41, 42, 12), Qt::AlignCenter, QStringLiteral("MODBUS"));
    // The Ethernet socket at the foot of the front.
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(200, 200, 196));
    painter.drawRect(QRectF(54, 58, 16, 11));
    return picture;
}

TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    Open_Url = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    Apply_Window_Look(this);
    setFixedSize(Client_Width, Client_Height);

    I_Product = new Clickable_Label(this);
    I_Product->setGeometry(10, 10, Picture_Size, Picture_Size);
    I_Product->setPixmap(Draw_Product_Picture(Picture_Size));
    connect(I_Product, &Clickable_Label::Clicked, this, &TFAbout::Open_Home_Page);

    // The rows sit a little closer than the box's first layout had them,
    // so that the data folder line under them keeps its distance from the
    // bottom edge in the same height.
    Label1 = Make_Grey_Label(this, true, 14);
    Label1->move(Text_Left, 8);
    Label2 = Make_Label(this, QString(), Text_Left, 29, true);
    Label3 = Make_Label(this, QString(), Text_Left, 49, false);
    Label9 = Make_Label(this, QString(), Value_Left, 49, true);
    Label4 = Make_Label(this, QString(), Text_Left, 64, false);
    Label10 = Make_Label(this, QString(), Value_Left, 64, true);
    Label5 = Make_Label(this, QString(), Text_Left, 79, false);
    Label12 = Make_Label(this, QString(), Value_Left, 79, true);

    LL_Web = new Clickable_Label(this);
    LL_Web->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(Home_Page_Url().toString(), Web_Address_Text()));
    LL_Web->setTextInteractionFlags(Qt::NoTextInteraction);
    LL_Web->adjustSize();
    LL_Web->move(Text_Left, 97);
    connect(LL_Web, &Clickable_Label::Clicked, this, &TFAbout::Open_Home_Page);

    L_Data_Dir = Make_Label(this, QString(), 10, 0, false);
    L_Data_Dir->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Btn_OK = new TLbButton(this);
    Btn_OK->setGeometry(Client_Width - Edge_Room - 75, Client_Height - Edge_Room - 25, 75, 25);
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    Set_Lang();
}

void TFAbout::showEvent(QShowEvent* event)
{
    Set_Label_Text(Label2, SW_Desc);
    Set_Label_Text(Label9, QStringLiteral("ZE48270"));
    Set_Label_Text(Label10, SW_Version);
    Set_Label_Text(Label12, QStringLiteral("MN48270"));
    // The box is not told of language changes: it takes the current texts
    // each time it opens.
    Set_Lang();
    QDialog::showEvent(event);
}

void TFAbout::Set_Lang()
{
    setWindowTitle(Texts.value(Text_About_Title));
    Set_Label_Text(Label1, Texts.value(Text_About_Heading));
    Set_Label_Text(Label3, Texts.value(Text_About_Software_Code));
    Set_Label_Text(Label4, Texts.value(Text_About_Version));
    Set_Label_Text(Label5, Texts.value(Text_About_Document_Code));
    Btn_OK->setText(Texts.value(Text_About_OK));
    Fit_To_Texts();
    Show_Data_Dir();
}

// The values stand right of the longest caption, and the box widens
// beyond its usual size only as far as its texts need.
void TFAbout::Fit_To_Texts()
{
    const int captions = qMax(Label3->width(), qMax(Label4->width(), Label5->width()));
    const int value_left = qMax(Value_Left, Text_Left + captions + Value_Gap);
    int right = 0;
    for (QLabel* value : {Label9, Label10, Label12}) {
        value->move(value_left, value->y());
        right = qMax(right, value->geometry().right() + 1);
    }
    for (QWidget* label :
         {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(LL_Web)})
        right = qMax(right, label->geometry().right() + 1);
    const int button_width = qMax(75, Btn_OK->sizeHint().width());
    const int width = qMax(Client_Width, right + Right_Room);
    setFixedSize(width, Client_Height);
    Btn_OK->setGeometry(width - Edge_Room - button_width, Client_Height - Edge_Room - 25, button_width, 25);
}

void TFAbout::Open_Home_Page()
{
    Open_Url(Home_Page_Url());
}

void TFAbout::Show_Data_Dir()
{
    // A long path loses its middle, never its ends; the hint holds it whole.
    const QString caption = Texts.value(1141);
    const int room =
        Btn_OK->x() - Data_Dir_Gap - L_Data_Dir->x() - L_Data_Dir->fontMetrics().horizontalAdvance(caption);
    L_Data_Dir->setText(caption + L_Data_Dir->fontMetrics().elidedText(Data_Dir, Qt::ElideMiddle, room));
    L_Data_Dir->setToolTip(Data_Dir);
    L_Data_Dir->adjustSize();
    // On the OK button's line, centred on it: as far from the bottom edge as the button.
    L_Data_Dir->move(L_Data_Dir->x(), Btn_OK->y() + (Btn_OK->height() - L_Data_Dir->height()) / 2);
}
