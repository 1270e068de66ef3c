/*
 * Shows the configuration folders in a resizable dialog and keeps the chosen name in Name_Conf.
 * Each show reads Projects_Dir again, fills SL and the list box in the same order, and preselects
 * an entry; after that, row changes update Name_Conf. Accepting only closes the dialog, so the
 * caller reads Name_Conf afterwards.
 */
#include "UOpenConf.h"

#include "Configuration_Folders.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>

namespace {
constexpr int Start_Width = 377;
constexpr int Start_Height = 351;
constexpr int List_Left = 16;
constexpr int List_Top = 94;
constexpr int List_Right_Margin = 16;
constexpr int List_Bottom_Margin = 8; // above the bottom band
constexpr int Minimum_Width = 260;
constexpr int Minimum_Height = 220;
} // namespace

TFOpenConf::TFOpenConf(QWidget* parent) : QDialog(parent)
{
    Apply_Window_Look(this);

    auto* title = new Title_Band(this);
    P_Title = title;
    L_SW_Code = title->L_SW_Code;
    L_SW_Desc = title->L_SW_Desc;

    Label1 = new QLabel(this);
    Label1->move(16, 70);
    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    P_Bottom = new Bottom_Band(this);
    Btn_OK = new TLbButton;
    Btn_OK->Set_Picture(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton);
    Btn_Cancel = new TLbButton;
    Btn_Cancel->Set_Picture(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);
    for (TLbButton* button : {Btn_OK, Btn_Cancel}) {
        button->setFixedSize(110, 28);
        // Without autoDefault, a focused Cancel button doesn't take over Enter; OK stays the
        // default button.
        button->setAutoDefault(false);
        P_Bottom->Add_Button(button);
    }
    Btn_OK->setDefault(true);

    // OK accepts even when the list is empty. Name_Conf is then empty too, and the caller has to
    // check for that.
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Selecting with the mouse or the arrow keys chooses the entry.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current; Name_Conf then keeps its value. The index is valid
        // because list rows and SL run in parallel.
        if (row >= 0 && row < SL.size())
            Name_Conf = SL.at(row);
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    setMinimumSize(Minimum_Width, Minimum_Height);
    resize(Start_Width, Start_Height);
    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(Texts.value(200));
    L_SW_Desc->setText(Texts.value(201));
    L_SW_Desc->adjustSize();
    Label1->setText(Texts.value(202));
    Label1->adjustSize();
    Btn_OK->setText(Texts.value(203));
    Btn_Cancel->setText(Texts.value(204));
    ListBox1->setToolTip(Texts.value(205));
    Btn_OK->Set_Hint(Texts.value(206));
    Btn_Cancel->Set_Hint(Texts.value(207));
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL = Load_Existing_Configurations(Projects_Dir);
}

int TFOpenConf::Search_Open_Conf(const QString& Snc) const
{
    // The leading :: selects the free function; without it the name would resolve to this
    // one-argument member.
    return ::Search_Open_Conf(SL, Snc);
}

void TFOpenConf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Fill_List();
}

void TFOpenConf::Fill_List()
{
    Name_Conf.clear();
    SL.clear();
    Load_Existing_Configuration();
    {
        // SL already holds the new names while the widget still drops its old rows. A row change
        // reported in between would pair an old row with a new name.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(SL);
    }
    // The preselection depends on Project_Dir, not Project_Name. With no configuration open the
    // name is empty and row 0 is taken; -1 is left for an empty list.
    const int row = Preselected_Configuration(SL, Open_Configuration_Name(Projects_Dir, Project_Dir));
    if (row >= 0) {
        ListBox1->setCurrentRow(row);
        // Set directly as well, so that the name doesn't depend on a row change being signalled.
        Name_Conf = SL.at(row);
    }
    ListBox1->setFocus();
}

void TFOpenConf::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = event->size().width();
    const int h = event->size().height();
    P_Title->setGeometry(0, 0, w, Title_Band_Height);
    P_Bottom->setGeometry(0, h - Bottom_Band_Height, w, Bottom_Band_Height);
    // The bands and the list are placed by hand. At the start width of 377 the list is 377 - 16 -
    // 16 = 345 wide; qMax keeps a very small window from giving a negative size.
    ListBox1->setGeometry(List_Left, List_Top, qMax(0, w - List_Left - List_Right_Margin),
                          qMax(0, h - Bottom_Band_Height - List_Bottom_Margin - List_Top));
}
