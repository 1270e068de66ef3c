#pragma once
// The open configuration dialog: lists the configurations found in the
// projects folder and reports the chosen name; the caller opens it.
#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class TLbButton;
class Bottom_Band;

class TFOpenConf : public QDialog
{
    Q_OBJECT
public:
    explicit TFOpenConf(QWidget* parent = nullptr);

    // Copies the captions and hints from Texts.
    void Set_Lang();
    // Fills SL with the configuration names of Projects_Dir.
    void Load_Existing_Configuration();
    // Index in SL of the first name equal to Snc, letters a to z compared
    // without regard to case; -1 when there is none.
    int Search_Open_Conf(const QString& Snc) const;

    QStringList SL;    // configuration names, in the order found
    QString Name_Conf; // the chosen name; empty when there is none

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* Label1;
    QListWidget* ListBox1;
    TLbButton* Btn_OK;
    TLbButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill_List();
    QWidget* P_Title;
    Bottom_Band* P_Bottom;
};
