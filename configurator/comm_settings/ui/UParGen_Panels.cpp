// Building the panels of the communication settings dialog: every control
// at its place in the label column (x 14) or the control column (x 191).
#include "UParGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <limits>

#include "Choice_Entries.h"
#include "Collapsible_Panel_Group.h"
#include "Fit_To_Text.h"
#include "ULanguage.h"
#include "Window_Look.h"

namespace {
constexpr int Label_X = 14;
constexpr int Label_Width = 170;
constexpr int Label_Height = 15;
constexpr int Control_X = 191;
// The control column ends at 191 + 238 = 429, and so does the last byte field, at 374 + 55.
constexpr int Control_Width = 238;
constexpr int Control_Height = 21;
// A control sits this much higher than its row's label.
constexpr int Control_Rise = 3;
constexpr int Byte_Width = 55;
// Steps of 61 pixels: a field of 55 and 6 for the dot after it.
constexpr int Byte_X[4] = {191, 252, 313, 374};
constexpr int Button_Width = 75;
constexpr int Button_Height = 23;
// Free room kept between the label column's controls and the control column.
constexpr int Column_Gap = 4;
// The device ID block, measured from its top (the fourth row's label).
constexpr int Add_Label_Top = 16;
// Add_Edit raises the field by Control_Rise, so it covers 32 to 53 of the block. The button beside
// it covers 31 to 54, centred on the field, and the one under it starts clear of it at 58.
constexpr int Add_Edit_Label_Top = 35;
constexpr int Add_Button_Beside_Top = 31;
// The ID field is 70 pixels wide and ends at 84, which leaves a gap of 6 before the button at 90.
constexpr int Add_Button_Left = Label_X + 76;
constexpr int Add_Button_Under_Top = 58;
constexpr int Remove_Label_Top = 72;
// ADD under the field ends at 58 + 23 = 81, so the label has to give way from 72 to 88. The remove
// button then ends at 88 + 18 + 23 = 129, still above the list's lower edge at 16 + 137 = 153, so
// the panel needs no more height.
constexpr int Remove_Label_Top_Under = 88;
constexpr int Remove_Button_Below_Label = 18;

// The label stays empty until Set_Lang or the caller gives it a text. The body is its parent and
// deletes it.
QLabel* Add_Label(QWidget* body, const QString& name, int x, int y, int width = Label_Width)
{
    auto* label = new QLabel(body);
    label->setObjectName(name);
    label->setGeometry(x, y, width, Label_Height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel* Add_Row_Label(QWidget* body, const QString& name, int label_y)
{
    return Add_Label(body, name, Label_X, label_y);
}

// A drop-down list that takes no typed text, with the entries of the list
// the element chooses from.
QComboBox* Add_Combo(QWidget* body, const QString& name, int label_y, Par_Gen_Element element)
{
    auto* combo = new QComboBox(body);
    combo->setObjectName(name);
    combo->setEditable(false);
    // The entries must exist from the start: Set_Choice_Texts later rewrites items in place and
    // adds none.
    combo->addItems(Choice_Entries(element, Texts));
    // Three pixels up centres the control on its label: in row 1 the label covers 12 to 27 and the
    // control 9 to 30, both with their middle at 19.5.
    combo->setGeometry(Control_X, label_y - Control_Rise, Control_Width, Control_Height);
    // Has to follow setGeometry, because the room for the text is taken from the combo's present
    // size.
    Fit_Items_To_Width(combo);
    return combo;
}

QLineEdit* Add_Edit(QWidget* body, const QString& name, int x, int label_y, int width)
{
    auto* edit = new QLineEdit(body);
    edit->setObjectName(name);
    // A line edit cuts its text at 32767 characters by default; a longer
    // hand-edited value must come back from the file unchanged.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setGeometry(x, label_y - Control_Rise, width, Control_Height);
    return edit;
}

TLbButton* Add_Button(QWidget* body, const QString& name, int x, int y, const QString& picture,
                      QStyle::StandardPixmap fallback)
{
    auto* button = new TLbButton(body);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the ID field
    // could then press one of them.
    button->setAutoDefault(false);
    button->setGeometry(x, y, Button_Width, Button_Height);
    button->Set_Picture(picture, fallback);
    return button;
}

// Rows count from 1 and lie 28 pixels apart: row 1 at 12, row 4 at 96. UParGen_Arrange.cpp has the
// same formula for moving the master's rows, so a change here must be made there too.
int Row_Label_Y(int row)
{
    return 12 + 28 * (row - 1);
}

// The controls of slave port `port`, named after it (CB_Slave0_Baudrate ...).
void Build_Slave_Widgets(QWidget* body, int port, Slave_Port_Panel& w)
{
    const QString slave = QStringLiteral("Slave%1").arg(port);
    const Par_Gen_Port& elements = Par_Gen_Slave_Ports[port];
    // For port 0, "L_" and "Parity" give L_Slave0_Parity.
    auto name = [&slave](const char* kind, const char* what) {
        return QStringLiteral("%1%2_%3").arg(QLatin1String(kind), slave, QLatin1String(what));
    };
    w.L_Baudrate = Add_Row_Label(body, name("L_", "Baudrate"), Row_Label_Y(1));
    w.CB_Baudrate = Add_Combo(body, name("CB_", "Baudrate"), Row_Label_Y(1), elements.Baud);
    w.L_Parity = Add_Row_Label(body, name("L_", "Parity"), Row_Label_Y(2));
    w.CB_Parity = Add_Combo(body, name("CB_", "Parity"), Row_Label_Y(2), elements.Par);
    w.L_StopBits = Add_Row_Label(body, name("L_", "StopBits"), Row_Label_Y(3));
    w.CB_StopBits = Add_Combo(body, name("CB_", "StopBits"), Row_Label_Y(3), elements.Stop_Bits);

    // Fourth row down: the list in the control column under its label,
    // the add and remove controls in the label column beside it.
    const int block_y = Row_Label_Y(4);
    w.L_List_Devices = Add_Label(body, name("L_", "List_Devices"), Control_X, block_y, Control_Width);
    w.LB_List_Devices = new QListWidget(body);
    w.LB_List_Devices->setObjectName(name("LB_", "List_Devices"));
    // The Remove button acts on the one current row, so more than one selected row would have no
    // meaning.
    w.LB_List_Devices->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are read out for saving in the order shown, which sorting would change.
    w.LB_List_Devices->setSortingEnabled(false);
    // The lowest control of the panel: RePosition_Object_Slave derives the panel's height from its
    // lower edge, here 96 + 16 + 137 = 249.
    w.LB_List_Devices->setGeometry(Control_X, block_y + 16, Control_Width, 137);

    w.L_Add_Dev = Add_Row_Label(body, name("L_", "Add_Dev"), block_y + Add_Label_Top);
    w.E_Add_Dev = Add_Edit(body, name("E_", "Add_Dev"), Label_X, block_y + Add_Edit_Label_Top, 70);
    // A starting text for the user to edit; it is no part of Par_Gen_Values, so loading and saving
    // pass it by.
    w.E_Add_Dev->setText(QStringLiteral("10"));
    // A first place beside the field; Fit_Device_Block decides the final one when the button's
    // text is known.
    w.Btn_Add_Dev =
        Add_Button(body, name("Btn_", "Add_Dev"), Add_Button_Left, block_y + Add_Button_Beside_Top,
                   QStringLiteral("list-add"), QStyle::SP_ArrowRight);
    w.L_Remove_Dev = Add_Row_Label(body, name("L_", "Remove_Dev"), block_y + Remove_Label_Top);
    w.Btn_Remove_Dev = Add_Button(body, name("Btn_", "Remove_Dev"), Label_X,
                                  block_y + Remove_Label_Top + Remove_Button_Below_Label,
                                  QStringLiteral("list-remove"), QStyle::SP_TrashIcon);
}
} // namespace

void TFParGen::Build_Device_Type_Panel()
{
    CP_Device_Type = CPG->Add_Panel();
    CP_Device_Type->setObjectName(QStringLiteral("CP_Device_Type"));
    QWidget* body = CP_Device_Type->Body();
    L_Device_Type_Type = Add_Row_Label(body, QStringLiteral("L_Device_Type_Type"), Row_Label_Y(1));
    // Add_Combo fills the list before the signal is connected. The index goes from -1 to 0 on
    // filling, and a connected On_Change would then arrange panels that are not built yet.
    CB_Device_Type_Type = Add_Combo(body, QStringLiteral("CB_Device_Type_Type"), Row_Label_Y(1),
                                    Par_Gen_Element::Device_Type_Type);
    // Only the device type acts at once on a change; every other value
    // counts only when the dialog is confirmed.
    connect(CB_Device_Type_Type, &QComboBox::currentIndexChanged, this,
            [this] { On_Change(CB_Device_Type_Type); });
}

void TFParGen::Build_Master_Panel()
{
    CP_Master = CPG->Add_Panel();
    CP_Master->setObjectName(QStringLiteral("CP_Master"));
    QWidget* body = CP_Master->Body();
    // The rows are laid out with the serial line in row 1; for device type 2,
    // RePosition_Object_Master hides it and moves the others up.
    L_Master_Serial = Add_Row_Label(body, QStringLiteral("L_Master_Serial"), Row_Label_Y(1));
    CB_Master_Serial = Add_Combo(body, QStringLiteral("CB_Master_Serial"), Row_Label_Y(1),
                                 Par_Gen_Element::Port_Master_Serial);
    L_Master_Baudrate = Add_Row_Label(body, QStringLiteral("L_Master_Baudrate"), Row_Label_Y(2));
    CB_Master_Baudrate =
        Add_Combo(body, QStringLiteral("CB_Master_Baudrate"), Row_Label_Y(2), Par_Gen_Master_Port.Baud);
    L_Master_Parity = Add_Row_Label(body, QStringLiteral("L_Master_Parity"), Row_Label_Y(3));
    CB_Master_Parity =
        Add_Combo(body, QStringLiteral("CB_Master_Parity"), Row_Label_Y(3), Par_Gen_Master_Port.Par);
    L_Master_StopBits = Add_Row_Label(body, QStringLiteral("L_Master_StopBits"), Row_Label_Y(4));
    CB_Master_StopBits =
        Add_Combo(body, QStringLiteral("CB_Master_StopBits"), Row_Label_Y(4), Par_Gen_Master_Port.Stop_Bits);
    L_Master_TimeOut = Add_Row_Label(body, QStringLiteral("L_Master_TimeOut"), Row_Label_Y(5));
    E_Master_TimeOut =
        Add_Edit(body, QStringLiteral("E_Master_TimeOut"), Control_X, Row_Label_Y(5), Control_Width);
}

void TFParGen::Build_Slave_Panel(int port)
{
    // port indexes Slave and the port tables, so it must be 0 or 1. The panel is filled in place,
    // and Connect_Slave_Buttons and Choice_Combos rely on finding its pointers set.
    Slave_Port_Panel& slave = Slave[port];
    slave.Panel = CPG->Add_Panel();
    slave.Panel->setObjectName(QStringLiteral("CP_Slave%1").arg(port));
    Build_Slave_Widgets(slave.Panel->Body(), port, slave);
}

void TFParGen::Build_Ethernet_Panel()
{
    CP_Ethernet = CPG->Add_Panel();
    CP_Ethernet->setObjectName(QStringLiteral("CP_Ethernet"));
    QWidget* body = CP_Ethernet->Body();
    L_Ethernet_IP = Add_Row_Label(body, QStringLiteral("L_Ethernet_IP"), Row_Label_Y(1));
    L_Ethernet_SM = Add_Row_Label(body, QStringLiteral("L_Ethernet_SM"), Row_Label_Y(2));
    // The check box takes the place of a label in the third row and is raised like a control.
    CB_Ethernet_En_GAT = new QCheckBox(body);
    CB_Ethernet_En_GAT->setObjectName(QStringLiteral("CB_Ethernet_En_GAT"));
    CB_Ethernet_En_GAT->setGeometry(Label_X, Row_Label_Y(3) - Control_Rise, Label_Width, Control_Height);

    const char* rows[3] = {"IP", "SM", "GAT"};
    for (int row = 0; row < 3; ++row) {
        const int label_y = Row_Label_Y(row + 1);
        for (int byte = 0; byte < 4; ++byte) {
            const QString name =
                QStringLiteral("E_Ethernet_%1%2").arg(QLatin1String(rows[row])).arg(byte + 1);
            // The order of appending is relied on elsewhere: loading and saving index by 4 * row +
            // byte, "." steps to the next entry, and the tab order puts the check box before entry
            // 8. Row 1, byte 2 is entry 6, E_Ethernet_SM3.
            Byte_Fields.append(Add_Edit(body, name, Byte_X[byte], label_y, Byte_Width));
            if (byte < 3) {
                // The dot fills the gap between two fields exactly: 252 - 191 - 55 = 6 pixels.
                QLabel* dot = Add_Label(body, QString(), Byte_X[byte] + Byte_Width, label_y,
                                        Byte_X[byte + 1] - Byte_X[byte] - Byte_Width);
                dot->setAlignment(Qt::AlignCenter);
                dot->setText(QStringLiteral("."));
            }
        }
    }
    // Addresses of the named members in the order of Byte_Fields, so that each name and its list
    // entry mean the same widget: E_Ethernet_SM1 is entry 4, E_Ethernet_GAT4 entry 11.
    QLineEdit** fields[12] = {&E_Ethernet_IP1,  &E_Ethernet_IP2,  &E_Ethernet_IP3,  &E_Ethernet_IP4,
                              &E_Ethernet_SM1,  &E_Ethernet_SM2,  &E_Ethernet_SM3,  &E_Ethernet_SM4,
                              &E_Ethernet_GAT1, &E_Ethernet_GAT2, &E_Ethernet_GAT3, &E_Ethernet_GAT4};
    for (int i = 0; i < 12; ++i)
        *fields[i] = Byte_Fields[i];
}

void TFParGen::Build_Bands()
{
    Title = new Title_Band(this);
    // Shortcuts to the band's own labels, through which FormCreate and Set_Lang set the texts.
    L_SW_Code = Title->L_SW_Code;
    L_SW_Desc = Title->L_SW_Desc;
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));

    Bottom = new Bottom_Band(this);
    Btn_OK = new TLbButton;
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->Set_Picture(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton);
    Btn_Cancel = new TLbButton;
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->Set_Picture(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton);
    for (TLbButton* button : {Btn_OK, Btn_Cancel}) {
        // Enter in an edit field must not save the dialog behind the user's back.
        button->setAutoDefault(false);
        // A minimum rather than a fixed size leaves a longer text room to widen the button.
        button->setMinimumSize(90, 26);
        Bottom->Add_Button(button);
    }
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    // Cancel writes nothing. Edits stay in the controls until the next showing reads the file over
    // them.
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// After the texts changed: every combo entry, row label and button shows
// its whole text.
void TFParGen::Fit_Texts()
{
    // Combos are found by their type, so a new one is fitted without being named here.
    for (QComboBox* combo : findChildren<QComboBox*>())
        Fit_Items_To_Width(combo);
    // Row labels are listed by name, so a new one has to be added to be fitted.
    QList<QLabel*> labels = {L_Device_Type_Type, L_Master_Serial,   L_Master_Baudrate,
                             L_Master_Parity,    L_Master_StopBits, L_Master_TimeOut};
    for (const Slave_Port_Panel& slave : Slave)
        labels << slave.L_Baudrate << slave.L_Parity << slave.L_StopBits;
    labels << L_Ethernet_IP << L_Ethernet_SM;
    // A label that wraps grows around its middle, so it stays centred on its row.
    for (QLabel* label : labels)
        Fit_Label_To_Text(label, Label_Height);
    for (const Slave_Port_Panel& slave : Slave)
        Fit_Device_Block(slave);
}

// ADD stays beside the ID field while its text lets it; a longer one puts
// it under the field, and the remove controls move down with it, still
// beside the device list.
void TFParGen::Fit_Device_Block(const Slave_Port_Panel& slave)
{
    TLbButton* add = slave.Btn_Add_Dev;
    QLabel* remove_label = slave.L_Remove_Dev;
    TLbButton* remove = slave.Btn_Remove_Dev;
    const int block_y = Row_Label_Y(4);
    // 191 - 4 - 14 = 173 pixels, the widest either button may become.
    const int column_room = Control_X - Column_Gap - Label_X;
    Fit_Button_To_Text(add, Button_Width, column_room);
    // ADD fits beside the field up to a width of 97, since 90 + 97 = 187. At 110 it would end at
    // 200, inside the control column, and goes under the field instead.
    const bool beside = Add_Button_Left + add->width() <= Control_X - Column_Gap;
    // The place is worked out afresh from the block's top, so a shorter text brings ADD back
    // beside the field.
    add->move(beside ? Add_Button_Left : Label_X,
              block_y + (beside ? Add_Button_Beside_Top : Add_Button_Under_Top));
    // With the block at 96, the label comes to 168, or to 184 when ADD is under the field; the
    // button follows 18 pixels below.
    const int remove_top = block_y + (beside ? Remove_Label_Top : Remove_Label_Top_Under);
    remove_label->move(Label_X, remove_top);
    Fit_Button_To_Text(remove, Button_Width, column_room);
    remove->move(Label_X, remove_top + Remove_Button_Below_Label);
}

// Pairs each combo with its element: five fixed ones and three for each slave port, eleven in all.
// A choice list missing here would keep the texts it was built with when the language changes.
QList<std::pair<QComboBox*, Par_Gen_Element>> TFParGen::Choice_Combos() const
{
    QList<std::pair<QComboBox*, Par_Gen_Element>> combos = {
        {CB_Device_Type_Type, Par_Gen_Element::Device_Type_Type},
        {CB_Master_Serial, Par_Gen_Element::Port_Master_Serial},
        {CB_Master_Baudrate, Par_Gen_Master_Port.Baud},
        {CB_Master_Parity, Par_Gen_Master_Port.Par},
        {CB_Master_StopBits, Par_Gen_Master_Port.Stop_Bits}};
    for (int port = 0; port < 2; ++port)
        combos << std::pair{Slave[port].CB_Baudrate, Par_Gen_Slave_Ports[port].Baud}
               << std::pair{Slave[port].CB_Parity, Par_Gen_Slave_Ports[port].Par}
               << std::pair{Slave[port].CB_StopBits, Par_Gen_Slave_Ports[port].Stop_Bits};
    return combos;
}

// The entries of every choice list in the chosen language; each keeps its
// position, which is what the file stores.
void TFParGen::Set_Choice_Texts()
{
    for (const auto& [combo, element] : Choice_Combos()) {
        const QStringList entries = Choice_Entries(element, Texts);
        // Changing the text in place keeps the current index. Clearing and refilling would lose
        // the choice and, for the device type, call On_Change. The shorter of the two lists ends
        // the loop.
        for (int i = 0; i < combo->count() && i < entries.size(); ++i)
            combo->setItemText(i, entries[i]);
    }
}
