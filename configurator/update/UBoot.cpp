/*
 * Builds a small fixed-size dialog from a title band and a bottom band with two buttons, and fills
 * it from the text table. The texts are set once in the constructor and again at each showing, so
 * a dialog object that is kept and reused does not show old captions.
 */
#include "UBoot.h"

#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

#include <QVBoxLayout>

namespace {

constexpr int Client_Width = 449;

// value() gives an empty string for an index outside the table, where operator[] would be out of
// range.
QString Text(int index)
{
    return Texts.value(index);
}

} // namespace

TFBoot::TFBoot(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    Apply_Window_Look(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    P_Title = new Title_Band(this);
    L_SW_Code = P_Title->L_SW_Code;
    L_SW_Desc = P_Title->L_SW_Desc;
    layout->addWidget(P_Title);
    layout->addStretch(1);

    P_Button = new Bottom_Band(this);
    Btn_Cancel = new TLbButton(P_Button);
    Btn_Update = new TLbButton(P_Button);
    P_Button->Add_Button(Btn_Cancel);
    P_Button->Add_Button(Btn_Update);
    layout->addWidget(P_Button);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The height is exactly that of the two bands, so the stretch between them gets no room.
    setFixedSize(Client_Width, Title_Band_Height + Bottom_Band_Height);
    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    Set_Lang();
}

void TFBoot::Set_Lang()
{
    // Form_Type 1 selects entries 1002 and 1003, any other value 1000 and 1001; the button texts
    // are shared.
    const bool ethernet = Form_Type == 1;
    setWindowTitle(Text(ethernet ? 1002 : 1000));
    L_SW_Desc->setText(Text(ethernet ? 1003 : 1001));
    L_SW_Desc->adjustSize();
    Btn_Cancel->setText(Text(1019));
    Btn_Update->setText(Text(1020));
    Btn_Cancel->Set_Hint(Text(1034));
    Btn_Update->Set_Hint(Text(1035));
}

// The texts follow the channel of this showing, and the language chosen
// since the last one.
void TFBoot::showEvent(QShowEvent* event)
{
    Set_Lang();
    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    QDialog::showEvent(event);
}
