/*
 * Builds the updater's window and ties it to the update sequence. The constructor prepares both
 * panels and the start timer, then parses the arguments and picks one of three layouts. In the
 * automatic layout the timer starts the sequence, whose signals come back to repaint the status
 * lines, move the progress bar and lay out the reason for a port problem. The sequence exists in
 * that layout alone, so code that uses it must first know the layout. The exit status is worked
 * out on request from the layout and the sequence's state.
 */
#include "UUpdate.h"

#include "Auto_Close_Messages.h"
#include "Exit_Codes.h"
#include "Port_Hint.h"
#include "Program_Options.h"
#include "Status_Codes.h"

#include <QApplication>
#include <QPalette>

namespace {

QFont Sized_Font(int points, bool bold = false)
{
    QFont f = QApplication::font();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// The label belongs to its parent widget, which deletes it; the pointers kept in the form must not
// be deleted.
QLabel* Make_Label(QWidget* parent, const QString& text, QRect where, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setFont(Sized_Font(8, bold));
    label->setGeometry(where);
    return label;
}

// Changes one role in a copy of the label's palette, so its other colours stay as they were.
void Paint_Line(QLabel* line, const Status_Look& look)
{
    line->setText(look.Text);
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, QColor(look.Colour.Red, look.Colour.Green, look.Colour.Blue));
    line->setPalette(pal);
}

// Created empty, hidden and without a position; Place_Below_Status gives it its place once there
// is text.
QLabel* Make_Note(QWidget* parent, const QColor& colour)
{
    auto* note = Make_Label(parent, QString(), {}, false);
    note->setWordWrap(true);
    // The hint holds a command to copy.
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette pal = note->palette();
    pal.setColor(QPalette::WindowText, colour);
    note->setPalette(pal);
    note->hide();
    return note;
}

constexpr int Margin = 24;
// The third status line ends at 80 + 16 = 96, so notes starting at 100 clear it.
constexpr int Note_Top = 100;
constexpr int Note_Gap = 6;
// How far a command of the hint stands in (Advice_Html).
constexpr int Command_Indent_Px = 12;

} // namespace

TFUpdate::TFUpdate(const QStringList& args, Update_Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      Services(std::move(services))
{
    setObjectName(QStringLiteral("FUpdate"));
    setWindowTitle(QStringLiteral("ZE48270 Serial Update"));
    setFont(Sized_Font(8));
    // Must come before FormCreate, which may report an error at once. Own_Messages keeps the
    // default object alive as long as the form, while Services.Messages is just the pointer in
    // use.
    if (!Services.Messages) {
        Own_Messages = std::make_unique<Auto_Close_Messages>(this);
        Services.Messages = Own_Messages.get();
    }
    Build_Panel_Auto();
    Build_Panel_Button();
    T_Avvio_Auto.setInterval(Start_Delay_Ms);
    T_Avvio_Auto.setSingleShot(true);
    connect(&T_Avvio_Auto, &QTimer::timeout, this, &TFUpdate::T_Avvio_AutoTimer);
    // Comes last: it shows and hides the panels, connects to the progress bar and may start the
    // timer, so all of these must be ready.
    FormCreate(args);
}

void TFUpdate::Build_Panel_Auto()
{
    Panel_Auto = new QFrame(this);
    Panel_Auto->setObjectName(QStringLiteral("Panel_Auto"));
    Panel_Auto->setGeometry(0, 0, Auto_Width, Auto_Height);
    L_Init_Caption = Make_Label(Panel_Auto, QStringLiteral("INIT :"), {24, 28, 90, 16}, false);
    L_Firm_Caption = Make_Label(Panel_Auto, QStringLiteral("FIRMWARE :"), {24, 54, 90, 16}, false);
    L_Proj_Caption = Make_Label(Panel_Auto, QStringLiteral("PROJECT :"), {24, 80, 90, 16}, false);
    LInit = Make_Label(Panel_Auto, QString(), {120, 28, 260, 16}, true);
    LFirm = Make_Label(Panel_Auto, QString(), {120, 54, 260, 16}, true);
    LProj = Make_Label(Panel_Auto, QString(), {120, 80, 260, 16}, true);
    L_Version = Make_Label(Panel_Auto, QStringLiteral("Ver. ") + Updater_Version, {300, 6, 94, 16}, false);
    L_Version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GPB = new QProgressBar(Panel_Auto);
    GPB->setGeometry(24, 116, 354, 22);
    GPB->setRange(0, 100);
    GPB->setValue(0);
    L_Reason = Make_Note(Panel_Auto, QColor(255, 0, 0));
    L_Hint = Make_Note(Panel_Auto, QColor(0, 0, 0));
}

void TFUpdate::Build_Panel_Button()
{
    Panel_Button = new QFrame(this);
    Panel_Button->setObjectName(QStringLiteral("Panel_Button"));
    Panel_Button->setGeometry(0, 0, Service_Width, Service_Height);
    // A child widget does not paint its Window colour by itself; without this the yellow would not
    // appear.
    Panel_Button->setAutoFillBackground(true);
    QPalette pal = Panel_Button->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    Panel_Button->setPalette(pal);
}

void TFUpdate::FormCreate(const QStringList& args)
{
    Cmd = Parse_Command_Line(Updater_Operands(args));
    Start = Layout_For(Cmd);
    switch (Start) {
    case Start_Layout::Service:
        Panel_Auto->hide();
        Panel_Button->show();
        setFixedSize(Service_Width, Service_Height);
        break;
    case Start_Layout::Automatic:
        Panel_Button->hide();
        Panel_Auto->show();
        setFixedSize(Auto_Width, Auto_Height);
        GPB->setValue(0);
        Seq = std::make_unique<Update_Sequence>(Cmd, Services.Sequence);
        // Connected before the timer starts, so the sequence's first status cannot be missed.
        connect(Seq.get(), &Update_Sequence::Status_Changed, this, &TFUpdate::Show_Status);
        connect(Seq.get(), &Update_Sequence::Progress_Changed, GPB, &QProgressBar::setValue);
        connect(Seq.get(), &Update_Sequence::Problem_Found, this, &TFUpdate::Show_Problem);
        T_Avvio_Auto.start();
        break;
    case Start_Layout::No_Update:
        // Printed as well, so that a script that started the program learns why it ended.
        (Services.Sequence.Print_Line ? Services.Sequence.Print_Line
                                      : Default_Sequence_Services().Print_Line)(No_Update_Message);
        Services.Messages->Error(No_Update_Message);
        End_Program = true;
        break;
    }
}

// Runs in the automatic layout alone, as no other layout starts the timer, so Seq is not null
// here.
void TFUpdate::T_Avvio_AutoTimer()
{
    T_Avvio_Auto.stop();
    Seq->Auto_Update();
}

void TFUpdate::Show_Status(int init, int firm, int proj)
{
    Paint_Line(LInit, Init_Status(init));
    Paint_Line(LFirm, Firm_Status(firm));
    Paint_Line(LProj, Proj_Status(proj));
    // Not a wait: it only paints the new lines now, before the sequence's
    // next step, which may block the thread for a moment (the worker's
    // start, the comparison of a read-back file).
    QCoreApplication::processEvents();
}

// Lays one note at y and moves y past it for the next. With y at 100 and a note 16 high, the next
// starts at 122. An empty note is hidden and takes no room.
void TFUpdate::Place_Below_Status(QLabel* label, int& y, int window_width)
{
    if (label->text().isEmpty()) {
        label->hide();
        return;
    }
    const int width = window_width - 2 * Margin;
    label->setGeometry(Margin, y, width, label->heightForWidth(width));
    label->show();
    y += label->height() + Note_Gap;
}

// Grows the window downwards from the notes. With a reason 16 high and a hint 32 high, y goes from
// 100 to 122 to 160, the bar moves to 166, and the height becomes 166 + 22 + 24 = 212. With both
// empty the result would be 152, so the normal 162 stays.
void TFUpdate::Show_Problem(const QString& reason, const QString& advice)
{
    L_Reason->setText(reason);
    // Sentences wrap; a command keeps its one line, and the window widens for it.
    L_Hint->setText(advice.isEmpty() ? QString() : Advice_Html(advice));
    int width = int(Auto_Width);
    // The widest command decides: its text, the indent, both margins and 4 spare pixels. A 400
    // pixel command needs 400 + 12 + 48 + 4 = 464.
    for (const QString& command : Advice_Commands(advice))
        width = qMax(width,
                     L_Hint->fontMetrics().horizontalAdvance(command) + Command_Indent_Px + 2 * Margin + 4);
    int y = Note_Top;
    Place_Below_Status(L_Reason, y, width);
    Place_Below_Status(L_Hint, y, width);
    GPB->move(Margin, y + Note_Gap);
    const int height = qMax(int(Auto_Height), GPB->geometry().bottom() + 1 + Margin);
    // The panel must grow along with the window, because a widget's children are clipped to its
    // area.
    Panel_Auto->resize(width, height);
    setFixedSize(width, height);
    // Not a wait: only shows the grown window now, as Show_Status does.
    QCoreApplication::processEvents();
}

int TFUpdate::Exit_Code() const
{
    switch (Start) {
    case Start_Layout::Service:
    case Start_Layout::No_Update:
        // Nothing was asked of the device, so nothing failed: the program
        // has always ended with 0 here, and callers rely on it.
        return Exit_OK;
    case Start_Layout::Automatic:
        break;
    }
    // A run still going, not yet started or cut short counts as a failed stage, so that closing
    // the window early does not report success.
    if (!Seq->Has_Ended() || Seq->Was_Interrupted())
        return Exit_Stage_Error;
    return Seq->Exit_Code();
}

int TFUpdate::End_By_Signal(int signo)
{
    // Done first, so that a start still pending cannot begin a run after the request to end.
    T_Avvio_Auto.stop();
    if (Start != Start_Layout::Automatic)
        return Exit_Code();
    // Read before the stop is requested, so that the request cannot influence the answer. An
    // unfinished run ended by signal 2 gives 130.
    const bool finished = Seq->Has_Ended() && !Seq->Was_Interrupted();
    Seq->Request_Stop();
    return finished ? Seq->Exit_Code() : 128 + signo;
}
