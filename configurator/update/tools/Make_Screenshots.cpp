// Renders the update dialog for both channels into
// <folder>/update_serial.png and <folder>/update_ethernet.png.
#include "UBoot.h"

#include "UComon.h"
#include "ULanguage.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: update_screenshots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Texts and globals come before the dialog, because its constructor already reads SW_Code and
    // the language texts.
    Load_Default_Texts();
    SW_Code = SW_Code_Text;
    Last_IP_Address = Default_IP_Address;

    TFBoot boot;
    boot.Com_Ports = [] { return QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}; };
    bool ok = true;
    const char* files[2] = {"/update_serial.png", "/update_ethernet.png"};
    for (int form_type : {0, 1}) {
        // Showing the dialog runs FormShow, which picks the panels by Form_Type, so the type is
        // set first.
        boot.Form_Type = form_type;
        boot.show();
        app.processEvents();
        // The save stands before the && so that a failed first picture does not keep the second
        // from being written.
        ok = boot.grab().save(out + QLatin1String(files[form_type])) && ok;
        boot.hide();
    }
    return ok ? 0 : 1;
}
