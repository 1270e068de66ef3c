#pragma once
// The update dialog: the last step of the main window, where the user
// chooses what to write into the device and how the device is reached.
#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class Title_Band;
class Bottom_Band;
class TLbButton;

class TFBoot : public QDialog
{
    Q_OBJECT
public:
    explicit TFBoot(QWidget* parent = nullptr);

    void Set_Lang();

    // The update channel, set by the caller before each showing: 0 serial, 1 Ethernet.
    int Form_Type = 0;

    // Starts an updater and waits for it; the main window hands in its own.
    std::function<void(const QString& NomeSW, const QStringList& arguments, int tipo)> Start_Program;

    Title_Band* P_Title;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    Bottom_Band* P_Button;
    TLbButton* Btn_Cancel;
    TLbButton* Btn_Update;

protected:
    void showEvent(QShowEvent* event) override;
};
