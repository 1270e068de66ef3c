#pragma once
// The About box: product picture, software code, version and document
// code, the maker's web address, and the folder where the data live. Its
// captions come from the text table; the values it shows are the product's own.
#include <QDialog>
#include <QPixmap>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;
class Clickable_Label;

class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);

    // Opens a web page; tests replace it.
    std::function<void(const QUrl& url)> Open_Url;

    Clickable_Label* I_Product;
    QLabel* Label1; // heading "Software Plexor "
    QLabel* Label2; // SW_Desc
    QLabel* Label3; // "Software Code : "
    QLabel* Label9;
    QLabel* Label4; // "Version :"
    QLabel* Label10;
    QLabel* Label5; // "Document Code :"
    QLabel* Label12;
    Clickable_Label* LL_Web;
    QLabel* L_Data_Dir; // text 1141 and the data folder (Data_Dir), whole in its hint
    QPushButton* Btn_OK;

    // Captions from the text table; the box widens for longer ones.
    void Set_Lang();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Open_Home_Page();
    void Show_Data_Dir();
    void Fit_To_Texts();
};

// The picture of the gateway shown in the About box.
QPixmap Draw_Product_Picture(int size);
