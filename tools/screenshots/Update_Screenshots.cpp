// Renders the update dialog for both channels into
// <folder>/update_serial.png and <folder>/update_ethernet.png, and a serial
// update as it runs (update_serial_running.png) and after the updater
// failed (update_serial_failed.png).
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
    Load_Default_Texts();
    SW_Code = SW_Code_Text;
    Last_IP_Address = Default_IP_Address;

    TFBoot boot;
    boot.Com_Ports = [] { return QStringList{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}; };
    bool ok = true;
    const char* files[2] = {"/update_serial.png", "/update_ethernet.png"};
    for (int form_type : {0, 1}) {
        boot.Form_Type = form_type;
        boot.show();
        app.processEvents();
        ok = boot.grab().save(out + QLatin1String(files[form_type])) && ok;
        boot.hide();
    }

    // The updater's run: the dialog while it waits, then what it says
    // when the updater could not open the port.
    boot.Form_Type = 0;
    boot.show();
    boot.Start_Program = [&](const QString&, const QStringList&, int) -> Result<Program_End> {
        app.processEvents();
        ok = boot.grab().save(out + QStringLiteral("/update_serial_running.png")) && ok;
        Program_End end;
        end.Exit_Status = 4;
        end.Last_Line =
            QStringLiteral("Permission denied on /dev/ttyS0. add your user to the group 'dialout' "
                           "(sudo usermod -aG dialout $USER) and log in again");
        return end;
    };
    boot.Btn_UpdateClick();
    app.processEvents();
    ok = boot.grab().save(out + QStringLiteral("/update_serial_failed.png")) && ok;
    return ok ? 0 : 1;
}
