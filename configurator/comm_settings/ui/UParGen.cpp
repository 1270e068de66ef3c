/*
 * Runs the communication settings dialog from building its controls to the confirmed save. The
 * constructor builds the controls once; each new showing loads the file into them and keeps a
 * snapshot of what they then hold. OK passes that snapshot with the present control values to the
 * save, and a refusal leaves the dialog open. Controls_From_Values and Values_From_Controls mirror
 * each other, so an element added to one needs its line in the other.
 */
#include "UParGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "Collapsible_Panel_Group.h"
#include "Fit_To_Screen.h"
#include "Par_Gen_File.h"
#include "Par_Gen_Rules.h"
#include "Par_Gen_Save.h"
#include "Safe_Text.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

namespace {
constexpr int Client_Width = 460;
constexpr int Client_Height = 700;

QStringList List_Entries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

void Set_List_Entries(QListWidget* list, const QStringList& entries)
{
    // Emptied first, so that loading again replaces the entries instead of adding to them.
    list->clear();
    list->addItems(entries);
}
} // namespace

TFParGen::TFParGen(QWidget* parent)
    : QDialog(parent), Own_Messages(std::make_unique<Message_Box_Messages>(this))
{
    // Messages may be pointed at another object later; the dialog deletes Own_Messages, not the
    // replacement.
    Messages = Own_Messages.get();
    FormCreate();
}

TFParGen::~TFParGen() = default;

// The order of steps matters: CPG must exist before the builders add panels to it, both slave
// panels before their buttons are connected, and all controls before values, arrangement and texts
// are applied.
void TFParGen::FormCreate()
{
    setObjectName(QStringLiteral("FParGen"));
    // A system menu with the close box only: no minimise, no maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Apply_Window_Look(this);

    Build_Bands();
    CPG = new Collapsible_Panel_Group(this);
    CPG->setObjectName(QStringLiteral("CPG"));
    Build_Device_Type_Panel();
    Build_Slave_Panel(1);
    Build_Slave_Panel(0);
    Build_Master_Panel();
    Build_Ethernet_Panel();
    Connect_Slave_Buttons();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Title);
    layout->addWidget(CPG, 1);
    layout->addWidget(Bottom);

    // Only the height may change: the client width stays 460 pixels.
    setMinimumWidth(Client_Width);
    setMaximumWidth(Client_Width);
    resize(Client_Width, Client_Height);

    // An event filter sees just the objects it is installed on, so this runs after everything is
    // built; a widget created later would miss the wheel and "." handling.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    // If the first reading of the file fails, these defaults are what the user sees.
    Controls_From_Values(Par_Gen_Missing_File_Defaults());
    for (Collapsible_Panel* panel : CPG->Order())
        panel->hide();
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::showEvent(QShowEvent* event)
{
    // A spontaneous show (the window coming back from elsewhere) is not
    // a new showing of the dialog and must not reload.
    if (!event->spontaneous()) {
        // Centred on the screen the first time; later showings keep
        // wherever the user left it. A screen too small for the dialog
        // gets a shorter one whose panel group scrolls, so OK and Cancel
        // stay within reach.
        if (!Placed_On_Screen)
            Centre_And_Fit_To_Screen(this);
        else
            Fit_To_Screen(this);
        Placed_On_Screen = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TFParGen::FormShow()
{
    const Result<Par_Gen_Values> read = Read_Par_Gen_File(ParGen_File);
    if (read.Is_Ok()) {
        Controls_From_Values(read.Value());
    } else {
        // The controls keep what they showed; nothing is written unless
        // the user confirms with OK.
        Messages->Error(read.Error_Message());
    }
    // Read back from the controls rather than copied from the file, so that an untouched control
    // compares equal at OK. A position beyond a list's end, for instance, would read back as -1
    // both times and not pass for a change by the user.
    Shown_Values = Values_From_Controls();
    // Needed although On_Change does the same: the combo signals nothing when the loaded type
    // equals the one already shown. It also renews the panel captions in the present language.
    Order_TAB_Panels();
    Move_GroupBoxs();
    CPG->verticalScrollBar()->setValue(0);
}

void TFParGen::Controls_From_Values(const Par_Gen_Values& v)
{
    // A different type calls On_Change at once, before the other values are in; the arrangement
    // uses the type and the controls' geometry, not those values.
    CB_Device_Type_Type->setCurrentIndex(v.Device_Type_Type);
    for (int port = 0; port < 2; ++port) {
        // Position and List are dereferenced unchecked, so the two port tables must name elements
        // that really are positions and lists.
        const Par_Gen_Port& elements = Par_Gen_Slave_Ports[port];
        Slave[port].CB_Baudrate->setCurrentIndex(*v.Position(elements.Baud));
        Slave[port].CB_Parity->setCurrentIndex(*v.Position(elements.Par));
        Slave[port].CB_StopBits->setCurrentIndex(*v.Position(elements.Stop_Bits));
        Set_List_Entries(Slave[port].LB_List_Devices, *v.List(Par_Gen_Slave_Devices[port]));
    }
    CB_Master_Serial->setCurrentIndex(v.Port_Master_Serial);
    CB_Master_Baudrate->setCurrentIndex(v.Port_Master_Baud);
    CB_Master_Parity->setCurrentIndex(v.Port_Master_Par);
    CB_Master_StopBits->setCurrentIndex(v.Port_Master_StopBits);
    E_Master_TimeOut->setText(v.Port_Master_TO);
    // Byte_Fields holds IP at 0 to 3, SM at 4 to 7 and GAT at 8 to 11.
    for (int i = 0; i < 4; ++i) {
        Byte_Fields[i]->setText(v.Ethernet_IP[i]);
        Byte_Fields[4 + i]->setText(v.Ethernet_SM[i]);
        Byte_Fields[8 + i]->setText(v.Ethernet_GAT[i]);
    }
    CB_Ethernet_En_GAT->setChecked(v.Ethernet_EN_GAT);
}

Par_Gen_Values TFParGen::Values_From_Controls() const
{
    Par_Gen_Values v;
    v.Device_Type_Type = CB_Device_Type_Type->currentIndex();
    for (int port = 0; port < 2; ++port) {
        const Par_Gen_Port& elements = Par_Gen_Slave_Ports[port];
        *v.Position(elements.Baud) = Slave[port].CB_Baudrate->currentIndex();
        *v.Position(elements.Par) = Slave[port].CB_Parity->currentIndex();
        *v.Position(elements.Stop_Bits) = Slave[port].CB_StopBits->currentIndex();
        *v.List(Par_Gen_Slave_Devices[port]) = List_Entries(Slave[port].LB_List_Devices);
    }
    v.Port_Master_Serial = CB_Master_Serial->currentIndex();
    v.Port_Master_Baud = CB_Master_Baudrate->currentIndex();
    v.Port_Master_Par = CB_Master_Parity->currentIndex();
    v.Port_Master_StopBits = CB_Master_StopBits->currentIndex();
    v.Port_Master_TO = E_Master_TimeOut->text();
    for (int i = 0; i < 4; ++i) {
        v.Ethernet_IP[i] = Byte_Fields[i]->text();
        v.Ethernet_SM[i] = Byte_Fields[4 + i]->text();
        v.Ethernet_GAT[i] = Byte_Fields[8 + i]->text();
    }
    v.Ethernet_EN_GAT = CB_Ethernet_En_GAT->isChecked();
    return v;
}

bool TFParGen::Controllo_Dati()
{
    const std::optional<Par_Gen_Rule_Failure> failure = First_Failing_Rule(Values_From_Controls());
    if (!failure)
        return true;
    Messages->Error(Texts.value(failure->Message_Index));
    return false;
}

// The first case that applies wins: a broken rule, a refused value with a message of its own, a
// refused value described by name and reason, and last the write error. A Message_Index of zero
// means that the value has no message.
QString TFParGen::Refusal_Text(const Par_Gen_Save_Refusal& refused) const
{
    if (refused.Rule)
        return Texts.value(refused.Rule->Message_Index);
    if (refused.Value && refused.Value->Message_Index)
        return Texts.value(refused.Value->Message_Index);
    // One arg call with three texts fills the markers in a single pass; chained calls would also
    // replace a "%3" that is part of the value.
    if (refused.Value)
        return QStringLiteral("%1=%2: %3")
            .arg(Par_Gen_Name(refused.Value->Element), Safe_Text(refused.Value->Value),
                 refused.Value->Reason);
    return refused.Write_Error;
}

void TFParGen::Btn_OKClick()
{
    // The same check and write as Controllo_Dati followed by saving, through
    // the one path the command line's "config set" takes as well, under the
    // folder's lock: what another program saved while the dialog was open
    // stays, except for the values the user changed here.
    const std::optional<Par_Gen_Save_Refusal> refused =
        Save_Dialog_Par_Gen(QFileInfo(ParGen_File).absolutePath(), Shown_Values, Values_From_Controls());
    // The controls and Shown_Values stay as they are, so the user can correct the value and press
    // OK again.
    if (refused) {
        Messages->Error(Refusal_Text(*refused));
        return;
    }
    accept();
}

void TFParGen::On_Change(QObject* sender)
{
    if (sender != CB_Device_Type_Type)
        return;
    Order_TAB_Panels();
    Move_GroupBoxs();
}

// Sets the texts of the controls, but not the panel captions: those come from Order_TAB_Panels, at
// a new showing or a change of device type.
void TFParGen::Set_Lang()
{
    setWindowTitle(Texts.value(400));
    L_SW_Desc->setText(Texts.value(401));
    L_SW_Desc->adjustSize();
    Btn_OK->setText(Texts.value(402));
    Btn_Cancel->setText(Texts.value(403));
    Btn_OK->Set_Hint(Texts.value(404));
    Btn_Cancel->Set_Hint(Texts.value(405));

    // Each slave panel's texts are a block of fourteen, in row order.
    const int first_text[2] = {422, 407};
    for (int port = 0; port < 2; ++port) {
        const Slave_Port_Panel& s = Slave[port];
        // Port 0 starts at 422 and port 1 at 407, so the parity tooltip, three further on, is 425
        // or 410. The blocks end at 435 and 420, right before the captions 436 and 421.
        const int first = first_text[port];
        s.L_Baudrate->setText(Texts.value(first));
        s.CB_Baudrate->setToolTip(Texts.value(first + 1));
        s.L_Parity->setText(Texts.value(first + 2));
        s.CB_Parity->setToolTip(Texts.value(first + 3));
        s.L_StopBits->setText(Texts.value(first + 4));
        s.CB_StopBits->setToolTip(Texts.value(first + 5));
        s.L_List_Devices->setText(Texts.value(first + 6));
        s.L_Add_Dev->setText(Texts.value(first + 7));
        s.E_Add_Dev->setToolTip(Texts.value(first + 8));
        s.Btn_Add_Dev->setText(Texts.value(first + 9));
        s.Btn_Add_Dev->Set_Hint(Texts.value(first + 10));
        s.L_Remove_Dev->setText(Texts.value(first + 11));
        s.Btn_Remove_Dev->setText(Texts.value(first + 12));
        s.Btn_Remove_Dev->Set_Hint(Texts.value(first + 13));
    }

    L_Master_Serial->setText(Texts.value(437));
    CB_Master_Serial->setToolTip(Texts.value(438));
    L_Master_Baudrate->setText(Texts.value(439));
    CB_Master_Baudrate->setToolTip(Texts.value(440));
    L_Master_Parity->setText(Texts.value(441));
    CB_Master_Parity->setToolTip(Texts.value(442));
    L_Master_StopBits->setText(Texts.value(443));
    CB_Master_StopBits->setToolTip(Texts.value(444));
    L_Master_TimeOut->setText(Texts.value(445));
    E_Master_TimeOut->setToolTip(Texts.value(446));

    L_Ethernet_IP->setText(Texts.value(448));
    L_Ethernet_SM->setText(Texts.value(453));
    CB_Ethernet_En_GAT->setText(Texts.value(458));
    CB_Ethernet_En_GAT->setToolTip(Texts.value(459));
    // The runs are 449 to 452, 454 to 457 and 460 to 463; the numbers between them belong to the
    // SM label and the check box.
    for (int i = 0; i < 4; ++i) {
        Byte_Fields[i]->setToolTip(Texts.value(449 + i));
        Byte_Fields[4 + i]->setToolTip(Texts.value(454 + i));
        Byte_Fields[8 + i]->setToolTip(Texts.value(460 + i));
    }

    L_Device_Type_Type->setText(Texts.value(471));
    CB_Device_Type_Type->setToolTip(Texts.value(472));
    // The new entries must be in place before Fit_Texts measures them.
    Set_Choice_Texts();
    Fit_Texts();
}
