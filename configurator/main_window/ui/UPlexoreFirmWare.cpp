#include "UPlexoreFirmWare.h"

#include "Clickable_Label.h"
#include "Event_Loop_Wait.h"
#include "Fit_To_Screen.h"
#include "Get_Devide_Type.h"
#include "Home_Page.h"
#include "Locked_Image_Build.h"
#include "Start_Up.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "USettings.h"
#include "USoftOptions.h"
#include "Update_Link.h"
#include "User_Messages.h"
#include "Version_Check.h"
#include "Window_Look.h"
#include "Window_Texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int Client_Width = 694;
constexpr int Btn_CreateBin_Top = 200;
constexpr int Client_Height = Btn_CreateBin_Top + 152;
constexpr int First_Update_Interval_Ms = 60000;
constexpr int L_Corvane_Left = 565;
// Room right of the picture buttons, and between them and what stands left of them.
constexpr int Right_Margin = 694 - 682;
constexpr int Picture_Gap = 14;
constexpr int Step_Button_Width = 170;
constexpr int Btn_Open_Left = 258;
constexpr int Step_Button_Gap = 8;
const QColor Shape_Silver(192, 192, 192);

// One of the three 50 x 50 picture buttons at the top right.
TLbButton* Make_Picture_Button(QWidget* parent, int left, const QString& theme_icon,
                               QStyle::StandardPixmap fallback)
{
    auto* button = new TLbButton(parent);
    button->setGeometry(left, 8, 50, 50);
    button->Set_Picture(theme_icon, fallback);
    button->setIconSize(QSize(32, 32));
    return button;
}

// A 170 x 36 step button: picture and caption at its left.
TLbButton* Make_Step_Button(QWidget* parent, int left, int top, const QString& theme_icon,
                            QStyle::StandardPixmap fallback)
{
    auto* button = new TLbButton(parent);
    button->setGeometry(left, top, 170, 36);
    button->Set_Picture(theme_icon, fallback);
    button->setIconSize(QSize(24, 24));
    button->Set_Caption_Left();
    return button;
}

QFrame* Make_Shape(QWidget* parent, const QRect& geometry)
{
    auto* shape = new QFrame(parent);
    shape->setGeometry(geometry);
    shape->setStyleSheet(
        QStringLiteral("QFrame { border: 1px solid rgb(%1,%2,%3); background: transparent; }")
            .arg(Shape_Silver.red())
            .arg(Shape_Silver.green())
            .arg(Shape_Silver.blue()));
    return shape;
}

} // namespace

TFPlexoreFirmWare::TFPlexoreFirmWare(const QString& exe_dir, QWidget* parent) : QWidget(parent)
{
    Own_Messages = std::make_unique<Message_Box_Messages>(this, tr("Error"));
    Messages = Own_Messages.get();
    Show_Modal = [](QDialog* dialog) { return dialog->exec(); };
    Open_Url = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    Texts.clear();
    Lay_Out();
    Update_Check = new Update_Link_Timer(Timer_Update, LL_Update, Maker_Web_Host(), this);
    Update_Check->Open = [this](const QString& link) { Open_Url(QUrl(link)); };
    Start_Up_Application_State(exe_dir);
    // Said once, when the window is up; the program keeps running.
    if (!Data_Dir_Writable)
        QTimer::singleShot(0, this, [this] { Messages->Warning(Unwritable_Data_Notice()); });
    Enable_Update_Timer();
    setWindowTitle(Main_Title);
    Set_Label_Text(L_SW_Code, SW_Code);
    Set_Label_Text(L_SW_Desc, SW_Desc);
    Set_Lang();
    Set_Files();
    Centre_On_Screen();
}

void TFPlexoreFirmWare::Lay_Out()
{
    Apply_Window_Look(this);
    resize(Client_Width, Client_Height);

    L_SW_Code = Make_Grey_Label(this, false, 32);
    L_SW_Code->move(16, 8);
    L_SW_Desc = Make_Grey_Label(this, true);
    L_SW_Desc->move(16, 42);

    // Filled and shown by the version check when a newer version is published.
    LL_Update = new QLabel(this);
    LL_Update->setGeometry(208, 19, 294, 17);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setCursor(Qt::PointingHandCursor);
    LL_Update->hide();

    Btn_Info = Make_Picture_Button(this, 516, QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation);
    Btn_Opz = Make_Picture_Button(this, 574, QStringLiteral("preferences-system"),
                                  QStyle::SP_FileDialogDetailedView);
    Btn_Close =
        Make_Picture_Button(this, 632, QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton);

    L_Begin = Make_Grey_Label(this, true);
    L_Begin->move(16, 84);
    Shape2 = Make_Shape(this, QRect(80, 70, 348, 36));
    L_Name_Conf = Make_Grey_Label(this, false);
    L_Name_Conf->move(87, 75);
    L_Name_Conf_L2 = Make_Grey_Label(this, false);
    L_Name_Conf_L2->move(87, 88);

    for (int i = 0; i < 8; ++i) {
        L_Step[i] = Make_Grey_Label(this, true);
        L_Step[i]->move(16, 128 + 44 * i);
        // Steps 4 to 8 belong to products with more steps than this one.
        L_Step[i]->setVisible(i < 3);
    }

    Btn_New = Make_Step_Button(this, 80, 112, QStringLiteral("document-new"), QStyle::SP_FileIcon);
    Btn_Open = Make_Step_Button(this, 258, 112, QStringLiteral("document-open"), QStyle::SP_DialogOpenButton);
    Btn_Prm_Gen = Make_Step_Button(this, 80, 156, QStringLiteral("preferences-other"),
                                   QStyle::SP_FileDialogContentsView);
    Btn_CreateBin = Make_Step_Button(this, 80, Btn_CreateBin_Top, QStringLiteral("system-software-update"),
                                     QStyle::SP_BrowserReload);
    Shape1 = Make_Shape(this, QRect(10, Btn_CreateBin_Top + 51, 674, 1));

    for (TLbButton* button : {Btn_Info, Btn_Opz, Btn_Close, Btn_New, Btn_Open, Btn_Prm_Gen, Btn_CreateBin})
        connect(button, &QPushButton::clicked, this, [this, button] { Btn_Click(button); });

    L_Corvane = new Clickable_Label(this);
    QFont font = L_Corvane->font();
    font.setBold(true);
    L_Corvane->setFont(font);
    QPalette palette = L_Corvane->palette();
    palette.setColor(QPalette::WindowText, Label_Grey);
    L_Corvane->setPalette(palette);
    Set_Label_Text(L_Corvane, Web_Address_Text());
    Place_L_Corvane();
    connect(L_Corvane, &Clickable_Label::Clicked, this, &TFPlexoreFirmWare::L_CorvaneClick);

    Timer_Update = new QTimer(this);
    Timer_Update->setInterval(First_Update_Interval_Ms);
}

// Below the separator at the right, wholly inside the client area: at its
// usual distance from the right edge when the address fits there, else
// ending at the right margin.
void TFPlexoreFirmWare::Place_L_Corvane()
{
    const int right_margin = width() - 10;
    const int left = qMin(L_Corvane_Left + width() - Client_Width, right_margin - L_Corvane->width());
    L_Corvane->move(left, height() - 10 - L_Corvane->height());
}

void TFPlexoreFirmWare::Centre_On_Screen()
{
    Centre_And_Fit_To_Screen(this);
}

// The window may grow but not shrink below the room its controls take: the
// steps keep their places at the top left, the three picture buttons stay
// at the top right, the separator spans the width and the web address
// stays at the bottom right.
void TFPlexoreFirmWare::Fit_Controls()
{
    int right = 0;
    for (QWidget* control : {static_cast<QWidget*>(Btn_Open), static_cast<QWidget*>(Btn_CreateBin),
                             static_cast<QWidget*>(Btn_Prm_Gen), static_cast<QWidget*>(Shape2)})
        right = qMax(right, control->geometry().right() + 1);
    const int picture_buttons = Btn_Close->geometry().right() + 1 - Btn_Info->x();
    const int title = qMax(L_SW_Code->geometry().right(), L_SW_Desc->geometry().right()) + 1;
    const int min_width =
        qMax(Client_Width, qMax(right, title) + Picture_Gap + picture_buttons + Right_Margin);
    setMinimumSize(min_width, Client_Height);
    Place_Anchored_Controls();
}

void TFPlexoreFirmWare::Place_Anchored_Controls()
{
    const int right_edge = width() - Right_Margin;
    const int shift = right_edge - (Btn_Close->geometry().right() + 1);
    for (TLbButton* button : {Btn_Info, Btn_Opz, Btn_Close})
        button->move(button->x() + shift, button->y());
    Shape1->setGeometry(Shape1->x(), Shape1->y(), width() - 2 * Shape1->x(), 1);
    Place_L_Corvane();
}

void TFPlexoreFirmWare::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place_Anchored_Controls();
}

void TFPlexoreFirmWare::Set_Dialogs(TFNew_Project* new_project, TFOpenConf* open_conf, TFAbout* about,
                                    TFSoftOptions* soft_options, TFParGen* par_gen, TFBoot* boot)
{
    FNew_Project = new_project;
    FOpenConf = open_conf;
    FAbout = about;
    FSoftOptions = soft_options;
    FParGen = par_gen;
    FBoot = boot;
    if (FSoftOptions) {
        FSoftOptions->On_Language_Changed = [this] { Change_Language(); };
        FSoftOptions->Timer_Update = Timer_Update;
    }
    if (FBoot)
        FBoot->Start_Program = [this](const QString& NomeSW, const QStringList& arguments, int tipo) {
            return Start_Program(NomeSW, arguments, tipo);
        };
}

int TFPlexoreFirmWare::Run_Modal(QDialog* dialog)
{
    return dialog ? Show_Modal(dialog) : int(QDialog::Rejected);
}

void TFPlexoreFirmWare::Btn_Click(QPushButton* button)
{
    if (button == Btn_New) {
        Create_New_Project();
    } else if (button == Btn_Open) {
        Open_Project();
    } else if (button == Btn_Close) {
        close();
    } else if (button == Btn_Info) {
        Run_Modal(FAbout);
    } else if (button == Btn_Opz) {
        if (Run_Modal(FSoftOptions) == QDialog::Accepted) {
            Save_Setting();
            Enable_Update_Timer();
        }
    } else if (!Configuration_Open()) {
        // Text 18 with the way out of it.
        Messages->Error(Text(18) + QLatin1Char('\n') + Text(1134));
    } else if (button == Btn_Prm_Gen) {
        Run_Modal(FParGen);
    } else if (button == Btn_CreateBin) {
        Update_Device();
    }
}

void TFPlexoreFirmWare::Create_New_Project()
{
    // The dialog sets Project_Name, Project_Dir and ParGen_File itself.
    if (Run_Modal(FNew_Project) == QDialog::Accepted)
        Set_Configuration_Labels();
}

void TFPlexoreFirmWare::Open_Project()
{
    if (Run_Modal(FOpenConf) != QDialog::Accepted)
        return;
    Project_Name = FOpenConf->Name_Conf;
    Project_Dir = Project_Name.isEmpty() ? QString() : Projects_Dir + QLatin1Char('/') + Project_Name;
    Set_Configuration_Labels();
    Set_Files();
}

// The image files are written before the dialog opens, also when the
// user then cancels: they are what the updaters read.
void TFPlexoreFirmWare::Update_Device()
{
    // Under the configuration's lock, so that a change saved at the same
    // moment by another program is either in the image or after it.
    const Result<Device_Image> image = Build_And_Write_Project_Image(Project_Dir);
    if (!image.Is_Ok()) {
        Messages->Error(image.Error_Message());
        return;
    }
    if (!FBoot)
        return;
    FBoot->Form_Type = Get_DevideType(ParGen_File);
    Run_Modal(FBoot);
}

Result<Program_End> TFPlexoreFirmWare::Start_Program(const QString& NomeSW, const QStringList& arguments,
                                                     int tipo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Event_Loop_Wait held_input(User_Input::Held);
    Result<Program_End> end = ::Start_Program(NomeSW, arguments, tipo, Start_Program_Wait_Ms, &held_input);
    QApplication::restoreOverrideCursor();
    if (!end)
        Messages->Error(end.Error_Message());
    return end;
}

void TFPlexoreFirmWare::Set_Configuration_Labels()
{
    if (Configuration_Open()) {
        Set_Label_Text(L_Name_Conf, Text(11));
        Set_Label_Text(L_Name_Conf_L2, Project_Name);
    } else {
        Set_Label_Text(L_Name_Conf, Text(9));
        Set_Label_Text(L_Name_Conf_L2, Text(10));
    }
}

void TFPlexoreFirmWare::Set_Lang()
{
    Set_Label_Text(L_Begin, Text(0));
    for (int i = 0; i < 8; ++i)
        Set_Label_Text(L_Step[i], Text(1 + i));
    Set_Configuration_Labels();
    Btn_Info->Set_Hint(Text(12));
    Btn_Opz->Set_Hint(Text(13));
    Btn_Close->Set_Hint(Text(14));
    Btn_New->setText(Text(15));
    Btn_Open->setText(Text(16));
    Btn_CreateBin->setText(Text(17));
    Btn_Prm_Gen->setText(Text(20));
    Fit_Step_Buttons();
    Btn_New->Set_Hint(Text(22));
    Btn_Open->Set_Hint(Text(23));
    Btn_Prm_Gen->Set_Hint(Text(24));
    Btn_CreateBin->Set_Hint(Text(26));
}

// A caption longer than a step button widens the button (never below its
// usual 170 pixels); "Open Configuration" moves along beside "New".
void TFPlexoreFirmWare::Fit_Step_Buttons()
{
    for (TLbButton* button : {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_CreateBin})
        button->resize(qMax(Step_Button_Width, button->sizeHint().width()), button->height());
    Btn_Open->move(qMax(Btn_Open_Left, Btn_New->geometry().right() + 1 + Step_Button_Gap), Btn_Open->y());
    Fit_Controls();
}

void TFPlexoreFirmWare::Change_Language()
{
    Set_Lang();
    if (FNew_Project)
        FNew_Project->Set_Lang();
    if (FOpenConf)
        FOpenConf->Set_Lang();
    if (FSoftOptions)
        FSoftOptions->Set_Lang();
    if (FParGen)
        FParGen->Set_Lang();
}

void TFPlexoreFirmWare::Save_Setting()
{
    if (!Data_Dir_Writable)
        return; // the user was told at start-up that nothing is saved
    const Result<> written = Write_Settings_File(Settings_File_Path());
    if (!written.Is_Ok())
        Messages->Error(written.Error_Message());
}

void TFPlexoreFirmWare::Save_Setting_Quietly()
{
    if (!Data_Dir_Writable)
        return;
    const Result<> written = Write_Settings_File(Settings_File_Path());
    if (!written.Is_Ok())
        std::fprintf(stderr, "%s\n", qPrintable(written.Error_Message()));
}

void TFPlexoreFirmWare::Enable_Update_Timer()
{
    // A running timer keeps its phase: only a change of the flags starts or stops it.
    if (Enable_Internet && Enable_Update) {
        if (!Timer_Update->isActive())
            Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

void TFPlexoreFirmWare::Timer_UpdateTimer()
{
    Update_Check->Timer_UpdateTimer();
}

void TFPlexoreFirmWare::LL_UpdateLinkClick(const QString& link)
{
    Update_Check->LL_UpdateLinkClick(link);
}

void TFPlexoreFirmWare::L_CorvaneClick()
{
    Open_Url(Home_Page_Url());
}

void TFPlexoreFirmWare::closeEvent(QCloseEvent* event)
{
    // A settings file that cannot be written is reported; the program still ends.
    Save_Setting();
    event->accept();
}
