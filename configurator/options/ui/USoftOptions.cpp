/*
 * Builds the options dialog and runs its language, connection and settings pages. Showing the
 * dialog copies the global options into the controls, and OK copies them back. A language works
 * differently: a confirmed choice loads its texts at once, while the global Language takes the new
 * name only on OK. SL_Languages and Show_Page together decide which language a slot stands for, so
 * Update_Lang_Page and LangClick must keep using the same index formula.
 */
#include "USoftOptions.h"

#include "Flag_Picture.h"
#include "Lang_List.h"
#include "Qt_Translations.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Update_Link.h"
#include "Version_Check.h"
#include "Version_Update_Timer.h"

#include <QMouseEvent>
#include <QShowEvent>

namespace {

constexpr int Client_Width = 509;
constexpr int Client_Height = 373;

// Slot k's picture and name label, left and top on the language page.
struct Slot_Place
{
    int Picture_X, Picture_Y, Label_X, Label_Y;
};
// Indexes 0 to 2 run down the left column and 3 to 5 down the right. Index 4, for example, has its
// picture at 254, 94 and its label at 310, 110.
constexpr Slot_Place Slot_Places[Langs_Per_Page] = {{24, 40, 80, 56},    {26, 94, 80, 110},
                                                    {24, 148, 80, 164},  {254, 40, 310, 56},
                                                    {254, 94, 310, 110}, {254, 148, 310, 164}};

QCheckBox* Make_Check_Box(QWidget* page, const char* name, int x, int y)
{
    auto* box = new QCheckBox(page);
    box->setObjectName(QLatin1String(name));
    box->move(x, y);
    return box;
}

TLbButton* Make_Button(QWidget* parent, const char* name, int x, int y, int width, const QString& theme_icon,
                       QStyle::StandardPixmap fallback)
{
    auto* button = new TLbButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, y, width, 28);
    button->Set_Picture(theme_icon, fallback);
    return button;
}

} // namespace

TFSoftOptions::TFSoftOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSoftOptions"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Client_Width, Client_Height);
    Apply_Window_Look(this);

    // The dialog asks its questions through Messages, while Own_Messages only keeps the default
    // object alive. Whoever points Messages elsewhere must keep that other object alive as long as
    // the dialog may use it.
    Own_Messages = std::make_unique<Message_Box_Messages>(this);
    Messages = Own_Messages.get();
    Web_Host = Maker_Web_Host();
    // The query is made once, from the host known now, and kept in the lambda. A later change of
    // Web_Host would reach the download link but not this query.
    Version_Check = [query = Make_Version_Query(Web_Host)]() { return ::Check_Version(query); };
    Open = Open_Link;

    P_Title = new Title_Band(this);
    P_Title->setGeometry(0, 0, Client_Width, Title_Band_Height);
    L_SW_Code = P_Title->L_SW_Code;
    L_SW_Desc = P_Title->L_SW_Desc;

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    PC_Options->setGeometry(0, Title_Band_Height, Client_Width,
                            Client_Height - Title_Band_Height - Bottom_Band_Height);
    // All four builders must run before Set_Lang, which writes to their widgets without a null
    // check. The settings page must also follow the connection page, because it connects the check
    // boxes of both.
    Build_Language_Page();
    Build_Connection_Page();
    Build_Settings_Page();
    Build_Bottom_Band();

    L_SW_Code->setText(SW_Code);
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Con_Options), true);
    Set_Lang();
}

void TFSoftOptions::Build_Language_Page()
{
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    TS_Language = new QWidget();
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    PC_Options->addTab(TS_Language, QString());

    L_Sel_Lang = new QLabel(TS_Language);
    L_Sel_Lang->setObjectName(QStringLiteral("L_Sel_Lang"));
    L_Sel_Lang->move(12, 11);
    for (int k = 0; k < Langs_Per_Page; ++k) {
        const Slot_Place& place = Slot_Places[k];
        I_L[k] = new QLabel(TS_Language);
        I_L[k]->setObjectName(QStringLiteral("I_L%1").arg(k + 1));
        I_L[k]->setGeometry(place.Picture_X, place.Picture_Y, 48, 48);
        L_L[k] = new QLabel(TS_Language);
        L_L[k]->setObjectName(QStringLiteral("L_L%1").arg(k + 1));
        L_L[k]->move(place.Label_X, place.Label_Y);
        for (QLabel* clickable : {I_L[k], L_L[k]}) {
            clickable->setCursor(Qt::PointingHandCursor);
            // A QLabel has no clicked signal, so the picture and the name both pass their events
            // to eventFilter, which finds the slot they belong to.
            clickable->installEventFilter(this);
        }
    }
    Btn_Prev = Make_Button(TS_Language, "Btn_Prev", 12, 204, 110, QStringLiteral("go-previous"),
                           QStyle::SP_ArrowLeft);
    Btn_Next =
        Make_Button(TS_Language, "Btn_Next", 379, 205, 110, QStringLiteral("go-next"), QStyle::SP_ArrowRight);
    Btn_Next->setLayoutDirection(Qt::RightToLeft); // picture on the right
    // Both buttons share one handler, which tells the direction by the button passed to it.
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });
    L_Page_Lang = new QLabel(TS_Language);
    L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
    L_Page_Lang->move(220, 212);
}

void TFSoftOptions::Build_Connection_Page()
{
    TS_Con_Options = new QWidget();
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    PC_Options->addTab(TS_Con_Options, QString());

    CB_En_Con = Make_Check_Box(TS_Con_Options, "CB_En_Con", 12, 16);
    CB_Update = Make_Check_Box(TS_Con_Options, "CB_Update", 36, 47);
    Btn_Check_Update = Make_Button(TS_Con_Options, "Btn_Check_Update", 36, 78, 204,
                                   QStringLiteral("system-software-update"), QStyle::SP_BrowserReload);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update = new QLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->move(40, 120);
    // With this off, the label reports a click through linkActivated instead of opening the link
    // itself, so the link goes through Open.
    LL_Check_Update->setOpenExternalLinks(false);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
}

void TFSoftOptions::Build_Settings_Page()
{
    TS_Soft_Settings = new QWidget();
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    PC_Options->addTab(TS_Soft_Settings, QString());

    CB_Soft_Set_Jump_Table = Make_Check_Box(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 12, 16);
    CB_DoubleClick_Auto_Size = Make_Check_Box(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 12, 39);
    // The toggled signal also fires when code changes a box, so the setChecked calls in FormShow
    // can run this handler too.
    for (QCheckBox* box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
}

void TFSoftOptions::Build_Bottom_Band()
{
    P_Bottom = new Bottom_Band(this);
    P_Bottom->setGeometry(0, Client_Height - Bottom_Band_Height, Client_Width, Bottom_Band_Height);
    Btn_OK =
        Make_Button(P_Bottom, "Btn_OK", 16, 6, 110, QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton);
    Btn_Cancel = Make_Button(P_Bottom, "Btn_Cancel", 134, 6, 110, QStringLiteral("dialog-cancel"),
                             QStyle::SP_DialogCancelButton);
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(Texts.value(300));
    L_SW_Desc->setText(Texts.value(301));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), Texts.value(302));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), Texts.value(303));
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), Texts.value(319));
    // The bare prompt here and page 1 of 1 below hold only until Update_Lang_Page adds the
    // language in use and the real page numbers. With a page in view, it must run after Set_Lang.
    L_Sel_Lang->setText(Texts.value(304));
    L_Page_Lang->setText(Texts.value(305) + QStringLiteral("1") + Texts.value(306) + QStringLiteral("1"));
    Btn_Prev->setText(Texts.value(307));
    Btn_Next->setText(Texts.value(308));
    CB_En_Con->setText(Texts.value(309));
    CB_Update->setText(Texts.value(310));
    Btn_Check_Update->setText(Texts.value(311));
    Btn_OK->setText(Texts.value(312));
    Btn_Cancel->setText(Texts.value(313));
    CB_Soft_Set_Jump_Table->setText(Texts.value(320));
    CB_DoubleClick_Auto_Size->setText(Texts.value(321));
    // These widgets are placed by hand without a layout, so each must be fitted to its new text; a
    // longer translation would otherwise be cut off.
    for (QWidget* label : {static_cast<QWidget*>(L_SW_Desc), static_cast<QWidget*>(L_Sel_Lang),
                           static_cast<QWidget*>(L_Page_Lang)})
        label->adjustSize();
    for (QCheckBox* box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        box->adjustSize();
}

void TFSoftOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Running FormShow then would discard the ticks the user has not yet confirmed.
    if (!event->spontaneous())
        FormShow();
}

void TFSoftOptions::FormShow()
{
    // A working copy: LangClick changes it and Btn_OKClick stores it. It must be set before
    // Create_Lang_List, which already shows it in the label.
    Language_In_Use = Language;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(Enable_Internet);
    CB_Update->setChecked(Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(Enable_Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(Double_Click_Auto_Size);
    // setChecked signals only a real change, so this last call settles the enabled states whatever
    // the boxes held before.
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List()
{
    // The folder is read again at each call, so the list may have become shorter; going back to
    // page 1 avoids a page number past its end. The :: reaches the free function that the member
    // of the same name hides.
    SL_Languages = ::Create_Lang_List(Language_Dir);
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    const int languages = int(SL_Languages.size());
    const int pages = Lang_Page_Count(languages);
    L_Sel_Lang->setText(Texts.value(304) + Language_In_Use);
    L_Sel_Lang->adjustSize();
    L_Page_Lang->setText(Lang_Page_Label(Num_Page, pages));
    L_Page_Lang->adjustSize();
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);

    const int shown = Lang_Slots_On_Page(languages, Num_Page);
    for (int k = 0; k < Langs_Per_Page; ++k) {
        const bool visible = k < shown;
        L_L[k]->setVisible(visible);
        if (!visible) {
            I_L[k]->setVisible(false);
            continue;
        }
        // On page 2, k = 0 gives 6 * 1 + 0 = 6, the seventh language. The check against shown
        // keeps the index inside the list: with 7 languages, page 2 gets no further than k = 0.
        const QString language = Lang_Name(SL_Languages[Langs_Per_Page * (Num_Page - 1) + k]);
        L_L[k]->setText(language);
        L_L[k]->adjustSize();
        Show_Flag(k, language);
    }
}

void TFSoftOptions::Show_Flag(int slot, const QString& language)
{
    const QPixmap flag = Load_Flag_Picture(Flag_Picture_Candidates(Language_Dir, language));
    // Setting a null pixmap also clears the flag of the page shown before. The picture is then
    // hidden, and the name label alone takes the clicks for this slot.
    I_L[slot]->setPixmap(flag);
    I_L[slot]->setVisible(!flag.isNull());
}

bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast is valid only for a mouse event.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < Langs_Per_Page; ++k) {
            if (watched == I_L[k] || watched == L_L[k]) {
                // LangClick counts slots from 1, like the object names I_L1 to I_L6, while k
                // counts from 0.
                LangClick(k + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::LangClick(int slot)
{
    // Page 2, slot 3 gives 6 * 1 + 3 - 1 = 8, the ninth language. The check below turns away a
    // slot that has no language behind it.
    const int index = Langs_Per_Page * (Show_Page - 1) + slot - 1;
    if (index < 0 || index >= SL_Languages.size())
        return;
    const QString chosen = Lang_Name(SL_Languages[index]);
    if (!Messages->Ask_Yes_No(Lang_Change_Question(Language_In_Use, chosen), false))
        return;
    Language_In_Use = chosen;

    // Language itself changes only on OK: the texts are loaded for the
    // chosen name and the name in use is put back.
    const QString remembered = Language;
    Language = chosen;
    Load_Language();
    // Qt's own texts (Yes, No, OK, Cancel) follow the table; without their
    // catalogue they stay English.
    if (const Result<QString> qt_texts = Install_Qt_Translations(Language); !qt_texts.Is_Ok())
        qWarning("%s", qPrintable(qt_texts.Error_Message()));
    // Put back only after both loads, since Install_Qt_Translations is handed Language as well. A
    // return added between the change and this line would leave the chosen name in the global
    // without an OK.
    Language = remembered;

    // A callback, when set, replaces the call of Set_Lang, so it has to see to this dialog's texts
    // as well, apart from the two labels that Update_Lang_Page writes.
    if (On_Language_Changed)
        On_Language_Changed();
    else
        Set_Lang();
    // Set_Lang shows the page label of page one; the page in view keeps
    // its own label, buttons and slots.
    Update_Lang_Page(Show_Page);
}

// Moves one page and stays between 1 and the last page: with 13 languages, Next stops at page 3.
// The limits are checked here too, so they do not depend on the buttons being hidden.
void TFSoftOptions::Btn_NextClick(QPushButton* sender)
{
    if (sender == Btn_Next) {
        if (Show_Page < Lang_Page_Count(int(SL_Languages.size())))
            ++Show_Page;
    } else if (sender == Btn_Prev) {
        if (Show_Page > 1)
            --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::Update_CheckBox()
{
    // This must come first, because the next line reads the enabled state of CB_Update. Clearing
    // CB_En_Con greys CB_Update but keeps its tick, which Btn_OKClick still stores.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_En_Con->isChecked() && CB_Update->isChecked() && CB_Update->isEnabled());
}

bool TFSoftOptions::Check_Version()
{
    // An unset Version_Check is not called and counts as false, so Btn_Check_UpdateClick then
    // shows text 315.
    return Version_Check && Version_Check();
}

int TFSoftOptions::Conv_Version(const QString& Ver_str)
{
    // Without the :: this member would call itself without end.
    return ::Conv_Version(Ver_str);
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    if (Check_Version()) {
        Set_Download_Link(LL_Check_Update, Texts.value(314), Web_Host);
    } else {
        // Set before the text, so that text 315 appears exactly as written whatever format the
        // label had before.
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(Texts.value(315));
    }
    LL_Check_Update->adjustSize();
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString& link)
{
    if (Open)
        Open(link);
}

void TFSoftOptions::Btn_OKClick()
{
    // The globals are written before accept(), so code that waits for the dialog to close finds
    // the new values in place. Both connection flags are stored before Switch_Update_Timer, which
    // is passed the timer but not the flags.
    Language = Language_In_Use;
    Enable_Internet = CB_En_Con->isChecked();
    Enable_Update = CB_Update->isChecked();
    Switch_Update_Timer(Timer_Update);
    Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}
