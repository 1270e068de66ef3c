// Renders the serial update dialog with its port box open over a fake
// /dev and /sys holding one USB adapter, into <folder>/update_port_box.png.
#include "Fake_Serial_Tree.h"
#include "UBoot.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Fills a temporary folder with device nodes and USB entries, points a TFBoot dialog at it and
// saves the dialog together with its open port list. The list is a window of its own, which a grab
// of the dialog would leave out, so both are grabbed and joined in one image. The tree must be
// complete and the two roots set before the dialog is shown.
bool Make_Tree(const Fake_Serial_Tree& tree)
{
    // The chain stops at the first step that fails, and the result is then false. ttyS0 gets only
    // a node, while the other two also get a USB entry and a by-id name.
    return tree.Add_Node(QStringLiteral("ttyS0")) && tree.Add_Node(QStringLiteral("ttyUSB0"))
           && tree.Add_Node(QStringLiteral("ttyACM0"))
           && tree.Add_USB_Tty(QStringLiteral("ttyUSB0"), QStringLiteral("1-1"),
                               {{QStringLiteral("idVendor"), "0403"},
                                {QStringLiteral("idProduct"), "6001"},
                                {QStringLiteral("manufacturer"), "FTDI"},
                                {QStringLiteral("product"), "FT232R USB UART"},
                                {QStringLiteral("serial"), "A50285BI"}})
           && tree.Add_USB_Tty(QStringLiteral("ttyACM0"), QStringLiteral("1-2"),
                               {{QStringLiteral("idVendor"), "2341"},
                                {QStringLiteral("idProduct"), "0043"},
                                {QStringLiteral("manufacturer"), "Arduino (www.arduino.cc)"},
                                {QStringLiteral("serial"), "75833353035351C0E1A1"}},
                               false)
           && tree.Add_By_Id(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"),
                             QStringLiteral("ttyUSB0"))
           && tree.Add_By_Id(QStringLiteral("usb-Arduino__www.arduino.cc__0043_75833353035351C0E1A1-if00"),
                             QStringLiteral("ttyACM0"));
}

// The dialog with the open list drawn where it shows on the screen.
QImage Dialog_With_Popup(TFBoot& boot)
{
    QWidget* popup = boot.CB_COM_Port->view()->window();
    // Both rectangles are in screen coordinates, which makes them comparable. They start at the
    // widget's own corner, without the window frame, just as grab() draws it.
    const QRect dialog_rect(boot.mapToGlobal(QPoint(0, 0)), boot.size());
    const QRect popup_rect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    // A dialog of 400x300 at (100,100) and a list of 200x250 at (150,250) give an area of 400x400
    // at (100,100). The list is then painted at (50,150) in the image.
    const QRect all = dialog_rect.united(popup_rect);
    QImage image(all.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the parts covered by neither window would show them.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(dialog_rect.topLeft() - all.topLeft(), boot.grab());
    // Painted last, so the list covers the dialog where they overlap.
    painter.drawPixmap(popup_rect.topLeft() - all.topLeft(), popup->grab());
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication removes the options it knows, such as -platform, from argc and argv, so the
    // count below sees only the program's own arguments.
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: port_box_screenshot <output folder>\n");
        return 2;
    }
    QTemporaryDir root;
    const Fake_Serial_Tree tree(root.path());
    if (!root.isValid() || !Make_Tree(tree)) {
        std::fprintf(stderr, "port_box_screenshot: cannot make the fake device tree\n");
        return 1;
    }
    Load_Default_Texts();
    SW_Code = SW_Code_Text;

    TFBoot boot;
    boot.Dev_Root = tree.Dev();
    boot.Sys_Root = tree.Sys();
    boot.Form_Type = 0;
    boot.show();
    // findText gives the first entry with this text anywhere in it, or -1 if there is none, which
    // leaves the box without a selection.
    boot.CB_COM_Port->setCurrentIndex(boot.CB_COM_Port->findText(QStringLiteral("FTDI"), Qt::MatchContains));
    boot.CB_COM_Port->showPopup();
    // Lets both windows be laid out and painted before their positions are read and their contents
    // grabbed.
    app.processEvents();
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/update_port_box.png");
    return Dialog_With_Popup(boot).save(path) ? 0 : 1;
}
