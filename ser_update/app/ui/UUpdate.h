#pragma once
// The serial updater's one window: the automatic layout with the three
// status lines and the progress bar, or the empty service layout.
#include "Update_Command.h"
#include "Update_Sequence.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

struct Update_Services
{
    Sequence_Services Sequence;
    // Shows an error message and returns when the user has closed it.
    std::function<void(const QString& text)> Show_Error;
};

// A modal error box. On the offscreen platform nobody can see or close
// it, so there it closes itself as soon as it is shown.
void Show_Error_Box(const QString& text);

class TFUpdate : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Auto_Width = 402, Auto_Height = 162;
    static constexpr int Service_Width = 442, Service_Height = 237;
    static constexpr int Start_Delay_Ms = 300;

    // `args` are the program's arguments without the program name.
    TFUpdate(const QStringList& args, Update_Services services, QWidget* parent = nullptr);

    // Sets the three status lines and paints them at once.
    void Show_Status(int init, int firm, int proj);

    // True when the arguments asked for no write: the message has been
    // shown and the program is to end.
    bool End_Requested() const { return End_Program; }
    const Update_Command& Command() const { return Cmd; }
    Start_Layout Layout() const { return Start; }
    // The sequence of the automatic layout; null in the others.
    Update_Sequence* Sequence() const { return Seq.get(); }

    QFrame* Panel_Auto;
    QFrame* Panel_Button;
    QLabel* L_Init_Caption;
    QLabel* L_Firm_Caption;
    QLabel* L_Proj_Caption;
    QLabel* LInit;
    QLabel* LFirm;
    QLabel* LProj;
    QLabel* L_Version;
    QProgressBar* GPB;
    QTimer T_Avvio_Auto;

private:
    void Build_Panel_Auto();
    void Build_Panel_Button();
    void FormCreate(const QStringList& args);
    void T_Avvio_AutoTimer();

    Update_Services Services;
    Update_Command Cmd;
    Start_Layout Start = Start_Layout::Service;
    std::unique_ptr<Update_Sequence> Seq;
    bool End_Program = false;
};
