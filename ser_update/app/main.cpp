// Ser_48270_Update: writes the firmware and the configuration image into
// the device over a serial line, as its command line asks.
#include "Tarm_SER_Worker.h"
#include "UUpdate.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Update_Services services;
    services.Sequence = Default_Sequence_Services();
    services.Sequence.Make_Worker = [] { return std::make_unique<Tarm_SER_Worker>(); };
    services.Show_Error = Show_Error_Box;

    TFUpdate FUpdate(app.arguments().mid(1), services);
    if (FUpdate.End_Requested())
        return 0;
    if (const QScreen* screen = FUpdate.screen())
        FUpdate.move(screen->availableGeometry().center() - FUpdate.rect().center());
    FUpdate.show();
    return app.exec();
}
