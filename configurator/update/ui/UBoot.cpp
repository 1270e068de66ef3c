#include "UBoot.h"

#include "Device_Image.h"
#include "Exit_Codes.h"
#include "Firmware_Check.h"
#include "Firmware_Check_Text.h"
#include "Get_COM_Ports.h"
#include "LanFlash_Job.h"
#include "LanFlash_Job_Names.h"
#include "Last_Port.h"
#include "Memory_Map.h"
#include "Serial_Launch.h"
#include "Split_IP_Address.h"
#include "UComon.h"
#include "ULanguage.h"
#include "User_Messages.h"
#include "Window_Look.h"
#include "Window_Texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int Client_Width = 449;
constexpr int P_Serial_Height = 51;
constexpr int P_IP_Address_Height = 49;
constexpr int P_Options_Height = 72;
constexpr int IP_Edit_Width = 41;
constexpr int IP_Edit_Gap = 14;
constexpr int Status_Margin = 16;
// How far a command stands in (Advice_Html).
constexpr int Command_Indent_Px = 12;
const QColor Status_Error_Colour(176, 0, 0);

// Texts of the serial panel that belong to the window's layout, not to a language.
const QString L_COM_Port_Text = QStringLiteral("Select the COM port for the Update");
const QString Btn_COM_List_Hint = QStringLiteral("Update COM Ports List");

QWidget* Make_Panel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->hide();
    return panel;
}

QLabel* Make_Label(QWidget* parent, int left, int top)
{
    auto* label = Make_Grey_Label(parent, false);
    label->move(left, top);
    return label;
}

// The command that lets every user send pings.
const QString Ping_Sysctl_Command = QStringLiteral("sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"");

// Only what rich text would misread is escaped, so the command's quotes
// read as they are to be typed.
QString Escape_Markup(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

// The folder the file chooser opens in: where browsers put what they fetch.
QString Download_Folder()
{
    const QString downloads = QDir::homePath() + QStringLiteral("/Downloads");
    return QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

bool Can_Focus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

void Chain_Tab_Order(const QList<QWidget*>& order)
{
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

TFBoot::TFBoot(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      Ping(std::make_unique<Icmp_Echo_Client>())
{
    Start_Program = [](const QString& NomeSW, const QStringList& arguments, int tipo) {
        return ::Start_Program(NomeSW, arguments, tipo);
    };
    Own_Messages = std::make_unique<Message_Box_Messages>(this);
    Messages = Own_Messages.get();
    Com_Ports = [this] { return Get_COM_Ports(Dev_Root); };
    Choose_File = [this](const QString& title, const QString& folder, const QString& filter) {
        return QFileDialog::getOpenFileName(this, title, folder, filter);
    };
    Ping_Env = {Ping.get(), &Ping_Wait};

    Apply_Window_Look(this);
    P_Title = new Title_Band(this);
    P_Title->setGeometry(0, 0, Client_Width, Title_Band_Height);
    L_SW_Code = P_Title->L_SW_Code;
    L_SW_Desc = P_Title->L_SW_Desc;

    Lay_Out_Serial();
    Lay_Out_IP_Address();
    Lay_Out_Options();

    P_Button = new Bottom_Band(this);
    Btn_Cancel = new TLbButton(P_Button);
    Btn_Update = new TLbButton(P_Button);
    P_Button->Add_Button(Btn_Cancel);
    P_Button->Add_Button(Btn_Update);
    // Enter in a byte field or in the port box must not start or cancel anything.
    Btn_Cancel->setAutoDefault(false);
    Btn_Update->setAutoDefault(false);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    L_Update_Status = Make_Grey_Label(this, false);
    L_Update_Status->setWordWrap(true);
    L_Update_Status->hide();
    Status_Width = Client_Width - 2 * Status_Margin;

    Stack_Panels({P_Serial, P_Options});
    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    Set_Lang();
}

TFBoot::~TFBoot() = default;

void TFBoot::Lay_Out_Serial()
{
    P_Serial = Make_Panel(this);
    L_COM_Port = Make_Label(P_Serial, 16, 4);
    Set_Label_Text(L_COM_Port, L_COM_Port_Text);
    // Editable: a virtual port or a /dev/serial/by-id/... link may be typed in.
    CB_COM_Port = new QComboBox(P_Serial);
    CB_COM_Port->setEditable(true);
    CB_COM_Port->setInsertPolicy(QComboBox::NoInsert);
    CB_COM_Port->setGeometry(16, 22, 250, 22);
    // A long entry shows its beginning, the port's name, not its end.
    connect(CB_COM_Port, &QComboBox::currentIndexChanged, this,
            [this] { CB_COM_Port->lineEdit()->setCursorPosition(0); });
    Btn_COM_List = new TLbButton(P_Serial);
    Btn_COM_List->setGeometry(272, 20, 26, 26);
    Btn_COM_List->Set_Picture(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload);
    Btn_COM_List->Set_Hint(Btn_COM_List_Hint);
    Btn_COM_List->setAutoDefault(false);
    connect(Btn_COM_List, &QPushButton::clicked, this, &TFBoot::Btn_COM_ListClick);
}

void TFBoot::Lay_Out_IP_Address()
{
    P_IP_Address = Make_Panel(this);
    L_IP_Address = Make_Label(P_IP_Address, 16, 4);
    for (int i = 0; i < 4; ++i) {
        const int left = 16 + i * (IP_Edit_Width + IP_Edit_Gap);
        E_IP[i] = new QLineEdit(QStringLiteral("0"), P_IP_Address);
        E_IP[i]->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        E_IP[i]->setGeometry(left, 22, IP_Edit_Width, 21);
        E_IP[i]->installEventFilter(this);
        if (i > 0) {
            QLabel* dot = Make_Label(P_IP_Address, left - IP_Edit_Gap + 4, 26);
            Set_Label_Text(dot, QStringLiteral("."));
        }
    }
}

void TFBoot::Lay_Out_Options()
{
    P_Options = Make_Panel(this);
    L_Update_Option = Make_Label(P_Options, 16, 4);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setGeometry(16, 22, 250, 22);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->move(16, 48);
}

// The shown panels lie one under the other between the two bands; the
// others are hidden and take no room.
void TFBoot::Stack_Panels(const QList<QWidget*>& shown)
{
    Shown_Panels = shown;
    for (QWidget* panel : {P_IP_Address, P_Options, P_Serial})
        panel->hide();
    for (QWidget* panel : shown)
        panel->show();
    Fit_Height();
}

// Panels, bottom band and, while it has something to say, the status line
// under the buttons.
void TFBoot::Fit_Height()
{
    const int width =
        L_Update_Status->isHidden() ? Client_Width : qMax(Client_Width, Status_Width + 2 * Status_Margin);
    int top = Title_Band_Height;
    for (QWidget* panel : Shown_Panels) {
        panel->setGeometry(0, top, width,
                           panel == P_Serial       ? P_Serial_Height
                           : panel == P_IP_Address ? P_IP_Address_Height
                                                   : P_Options_Height);
        top += panel->height();
    }
    P_Button->setGeometry(0, top, width, Bottom_Band_Height);
    top += Bottom_Band_Height;
    if (!L_Update_Status->isHidden()) {
        const int height = L_Update_Status->heightForWidth(Status_Width);
        L_Update_Status->setGeometry(Status_Margin, top + 6, Status_Width, height);
        top += height + 12;
    }
    setFixedSize(width, top);
}

void TFBoot::Show_Status(const QString& text, bool error, const QStringList& whole_lines)
{
    Status_Width = Client_Width - 2 * Status_Margin;
    for (const QString& line : whole_lines)
        Status_Width = qMax(Status_Width,
                            L_Update_Status->fontMetrics().horizontalAdvance(line) + Command_Indent_Px + 4);
    QPalette palette = L_Update_Status->palette();
    palette.setColor(QPalette::WindowText, error ? Status_Error_Colour : Label_Grey);
    L_Update_Status->setPalette(palette);
    L_Update_Status->setText(text);
    L_Update_Status->setHidden(text.isEmpty());
    Fit_Height();
    // Painted now: the caller may be about to wait.
    if (isVisible())
        repaint();
}

void TFBoot::showEvent(QShowEvent* event)
{
    // A window restored from the task bar is not a new showing.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFBoot::FormShow()
{
    // What the last update said belongs to that update.
    L_Update_Status->clear();
    L_Update_Status->hide();
    Set_Lang();
    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    if (Form_Type == 1) {
        Stack_Panels({P_IP_Address, P_Options});
        Chain_Tab_Order({E_IP[0], E_IP[1], E_IP[2], E_IP[3], CB_Update_Options, CB_Update_Option_Read_Back,
                         Btn_Cancel, Btn_Update, CB_COM_Port, Btn_COM_List});
        QString parts[4];
        if (!Last_IP_Address.isEmpty()
            && Split_IP_Address(Last_IP_Address, parts[0], parts[1], parts[2], parts[3]))
            for (int i = 0; i < 4; ++i)
                E_IP[i]->setText(parts[i]);
        Remembered_Choices_To_Controls();
        if (Can_Focus(E_IP[0])) {
            E_IP[0]->setFocus();
            E_IP[0]->selectAll();
        }
    } else {
        Stack_Panels({P_Serial, P_Options});
        Chain_Tab_Order({CB_COM_Port, Btn_COM_List, CB_Update_Options, CB_Update_Option_Read_Back, Btn_Cancel,
                         Btn_Update, E_IP[0], E_IP[1], E_IP[2], E_IP[3]});
        Remembered_Choices_To_Controls();
        update_ComPort();
        if (Can_Focus(CB_COM_Port))
            CB_COM_Port->setFocus();
    }
}

void TFBoot::Set_Lang()
{
    const bool ethernet = Form_Type == 1;
    setWindowTitle(Text(ethernet ? 1002 : 1000));
    Set_Label_Text(L_SW_Desc, Text(ethernet ? 1003 : 1001));
    Set_Label_Text(L_IP_Address, Text(1006));
    Set_Label_Text(L_Update_Option, Text(1014));
    CB_Update_Options->clear();
    CB_Update_Options->addItems({Text(1015), Text(1016), Text(1017)});
    CB_Update_Options->setCurrentIndex(0);
    CB_Update_Option_Read_Back->setText(Text(1018));
    CB_Update_Option_Read_Back->adjustSize();
    Btn_Cancel->setText(Text(1019));
    Btn_Update->setText(Text(1020));
    for (int i = 0; i < 4; ++i)
        E_IP[i]->setToolTip(Text(1021 + i));
    CB_Update_Options->setToolTip(Text(1032));
    CB_Update_Option_Read_Back->setToolTip(Text(1033));
    Btn_Cancel->Set_Hint(Text(1034));
    Btn_Update->Set_Hint(Text(1035));
}

void TFBoot::Remembered_Choices_To_Controls()
{
    // An index outside the list (a hand-edited settings file) chooses nothing.
    CB_Update_Options->setCurrentIndex(Update_Option);
    CB_Update_Option_Read_Back->setChecked(Read_Back);
}

void TFBoot::Choices_To_Remembered()
{
    Update_Option = CB_Update_Options->currentIndex();
    Read_Back = CB_Update_Option_Read_Back->isChecked();
}

void TFBoot::update_ComPort()
{
    const QList<Serial_Port_Entry> ports =
        Propose_Last_Port_First(Serial_Port_Entries(Com_Ports(), Dev_Root, Sys_Root),
                                Data_Dir.isEmpty() ? QString() : Read_Last_Port(Data_Dir), Dev_Root);
    CB_COM_Port->clear();
    CB_COM_Port->clearEditText();
    for (const Serial_Port_Entry& port : ports) {
        CB_COM_Port->addItem(port.Label, port.Path);
        CB_COM_Port->setItemData(CB_COM_Port->count() - 1, port.Path, Qt::ToolTipRole);
    }
    if (!ports.isEmpty())
        CB_COM_Port->setCurrentIndex(0);
    // The open list is as wide as its longest entry, so no description is cut.
    CB_COM_Port->view()->setMinimumWidth(CB_COM_Port->view()->sizeHintForColumn(0) + 8);
}

// The device path of a listed entry; what the user typed otherwise.
QString TFBoot::Chosen_Port() const
{
    const int index = CB_COM_Port->currentIndex();
    if (index >= 0 && CB_COM_Port->itemText(index) == CB_COM_Port->currentText())
        return CB_COM_Port->itemData(index).toString();
    return CB_COM_Port->currentText();
}

void TFBoot::Btn_COM_ListClick()
{
    update_ComPort();
}

void TFBoot::KeyPress(QObject* Sender, QChar& Key)
{
    if (Key != QLatin1Char('.'))
        return;
    for (int i = 0; i < 3; ++i) {
        if (Sender == E_IP[i] && Can_Focus(E_IP[i + 1])) {
            E_IP[i + 1]->setFocus(Qt::OtherFocusReason);
            E_IP[i + 1]->selectAll();
        }
    }
    Key = QChar();
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1) {
            QChar key = text[0];
            KeyPress(watched, key);
            if (key.isNull())
                return true;
        }
    } else if (edit && event->type() == QEvent::FocusIn) {
        // Typing then replaces the byte; a click would place the cursor
        // after this, so the selection is made again once the click is done.
        edit->selectAll();
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

QString TFBoot::IP_Address_Text() const
{
    return QStringList{E_IP[0]->text(), E_IP[1]->text(), E_IP[2]->text(), E_IP[3]->text()}.join(
        QLatin1Char('.'));
}

void TFBoot::Btn_UpdateClick()
{
    if (Form_Type == 1)
        Start_Ethernet_Update();
    else
        Start_Serial_Update();
}

bool TFBoot::Firmware_Ready()
{
    if (!Operation_Writes_Firmware(CB_Update_Options->currentIndex()))
        return true;
    const Firmware_Need need = Firmware_For_Channel(Form_Type);
    const QString target = Master_Dir + QLatin1Char('/') + need.Name;
    const Firmware_Check in_master = Check_Firmware_File(target, need.Limit);
    if (in_master.Usable())
        return true;
    // Rich text, so that no path is broken across lines.
    const QString master = QDir::toNativeSeparators(Master_Dir);
    QString problem = Firmware_Problem_Html(in_master);
    // Until the user gives up or has chosen a file that can be used.
    for (;;) {
        const QString offer = Sentence_Html(Text(1174).arg(need.Name)) + Whole_Line_Html(master);
        if (!Messages->Ask_Yes_No(problem + offer, true))
            return false;
        const QString chosen =
            Choose_File(Text(1175), Download_Folder(), Text(1176) + QStringLiteral(" (*.sim *.SIM)"));
        if (chosen.isEmpty())
            return false;
        const Firmware_Check picked = Check_Firmware_File(chosen, need.Limit);
        if (!picked.Usable()) {
            problem = Firmware_Problem_Html(picked);
            continue;
        }
        // What stands in MASTER now cannot be used, but it is not replaced unasked.
        const int question = QFileInfo::exists(target) ? 1178 : 1177;
        const QString copy =
            Sentence_Html(Text(question).arg(need.Name)) + Whole_Line_Html(QDir::toNativeSeparators(chosen));
        if (!Messages->Ask_Yes_No(copy, true))
            return false;
        const Result<> copied = Install_Firmware_File(chosen, target, need.Limit);
        if (!copied.Is_Ok()) {
            Messages->Error(copied.Error_Message());
            return false;
        }
        return true;
    }
}

void TFBoot::Start_Serial_Update()
{
    Choices_To_Remembered();
    if (!Firmware_Ready())
        return;
    const QStringList arguments =
        Serial_Update_Arguments(Chosen_Port(), Update_Option, Read_Back,
                                Master_Dir + QLatin1Char('/') + Memory_Map::Serial_Firmware_Name,
                                Image_File_Path(Project_Dir, Bank_Table_File));
    const QString program = Exe_Dir + QStringLiteral("/Ser_48270_Update");
    QTextStream(stdout) << "Starting " << program << ' ' << Serial_Update_Command_Line(arguments) << Qt::endl;
    if (!Data_Dir.isEmpty() && Data_Dir_Writable && !arguments.first().isEmpty()) {
        const Result<> remembered = Write_Last_Port(Data_Dir, arguments.first());
        if (!remembered)
            QTextStream(stderr) << remembered.Error_Message() << Qt::endl;
    }
    Show_Status(Text(1120).arg(arguments.value(0)));
    Report_Updater_End(Updater_Program::Serial, Start_Program(program, arguments, 0), arguments.value(0));
}

// The busy line gives way to nothing when the updater ended well (it shows
// its own outcome), else to what became of it. A program that could not
// be started was already reported in an error box.
void TFBoot::Report_Updater_End(Updater_Program program, const Result<Program_End>& end, const QString& port)
{
    const QString message = end ? Updater_End_Message(program, end.Value()) : QString();
    if (!message.isEmpty())
        QTextStream(stderr) << message << Qt::endl;
    // A port this user may not open: what keeps the user out, in the
    // user's language, with its commands whole.
    if (end && program == Updater_Program::Serial && end.Value().How == Program_End_Kind::Exited
        && end.Value().Exit_Status == Exit_Port_Permission && !port.isEmpty()) {
        const QString advice =
            Port_Permission_Advice(Examine_Device_Access(port), Configurator_Port_Hint_Texts());
        Show_Status(Escape_Markup(message).replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                        + Advice_Html(advice),
                    true, Advice_Commands(advice));
        return;
    }
    Show_Status(message, true);
}

void TFBoot::Set_Input_Enabled(bool enabled)
{
    P_IP_Address->setEnabled(enabled);
    P_Options->setEnabled(enabled);
    Btn_Update->setEnabled(enabled);
}

bool TFBoot::Send_Ping()
{
    const Result<bool> answered = ::Send_Ping(IP_Address_Text(), Ping_Env, ping_res);
    if (!answered.Is_Ok())
        QTextStream(stderr) << "Ping " << IP_Address_Text() << ": " << answered.Error_Message() << Qt::endl;
    return answered.Value_Or(false);
}

void TFBoot::Start_Ethernet_Update()
{
    // No device is asked for an update that cannot be written.
    if (!Firmware_Ready())
        return;
    // The window keeps repainting during the check; what it shows may not
    // change under it, and a second click must not start a second check.
    Set_Input_Enabled(false);
    Show_Status(Text(1122).arg(IP_Address_Text()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool answered = Send_Ping();
    QApplication::restoreOverrideCursor();
    Show_Status(QString());
    Set_Input_Enabled(true);
    if (!isVisible())
        return; // closed while the device was asked: the user gave the update up
    if (!answered) {
        Report_Ping_Failure();
        return;
    }
    Last_IP_Address = IP_Address_Text();
    Choices_To_Remembered();
    const Result<> job_written = Compile_XML_Parameter_New_Boot();
    if (!job_written.Is_Ok()) {
        Messages->Error(job_written.Error_Message());
        return;
    }
    Show_Status(Text(1121).arg(IP_Address_Text()));
    Report_Updater_End(Updater_Program::Ethernet,
                       Start_Program(Exe_Dir + QStringLiteral("/LanFlash"), {}, 0));
}

// A silent device, an address that cannot be pinged, or a user who may
// not send pings at all on this system.
void TFBoot::Report_Ping_Failure()
{
    if (ping_res == Ping_Res_Timed_Out)
        Messages->Warning(Text(1036));
    else if (Ping_Env.echo && !Ping_Env.echo->Pings_Permitted())
        Messages->Error(Ping_Permission_Text());
    else
        Messages->Error(Text(1037));
}

QString TFBoot::Ping_Permission_Text()
{
    return QStringLiteral("<p>%1</p><p style=\"white-space:pre\">%2</p>")
        .arg(Escape_Markup(Text(1133)), Escape_Markup(Ping_Sysctl_Command));
}

Result<> TFBoot::Compile_XML_Parameter_New_Boot()
{
    LanFlash_Job_Input job;
    job.IP_Address = IP_Address_Text();
    job.Operation = CB_Update_Options->currentIndex();
    job.Read_Back = CB_Update_Option_Read_Back->isChecked();
    job.Master_Dir = Master_Dir;
    job.Project_Dir = Project_Dir;
    // LanFlash looks in the same data folder, by the same rule (Choose_Data_Folder).
    const QString path = Data_Dir + QLatin1Char('/') + LanFlash_Job_File_Name;
    return Write_LanFlash_Job(path, job);
}
