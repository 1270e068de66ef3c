// Renders the update dialog for both channels into
// <folder>/update_serial.png and <folder>/update_ethernet.png, a serial
// update as it runs (update_serial_running.png) and after the updater
// failed (update_serial_failed.png), the first update without the maker's
// firmware (update_firmware_missing.png, update_firmware_choose.png,
// update_firmware_copy.png) and the box for a user who may not send pings
// (update_ping_permission.png).
#include "Screenshot_Steps.h"
#include "UBoot.h"

#include "Event_Loop_Wait.h"
#include "Icmp_Echo.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <deque>

namespace {

// The boxes the dialog shows, each saved as a picture under the next name,
// and answered as the script says.
class Screenshot_Messages : public User_Messages
{
public:
    Screenshot_Messages(QWidget* parent, QString folder) : Parent(parent), Folder(std::move(folder)) {}

    void Error(const QString& text) override { Shoot(QMessageBox::Critical, text, QMessageBox::Ok); }
    void Warning(const QString& text) override { Shoot(QMessageBox::Warning, text, QMessageBox::Ok); }
    bool Ask_Yes_No(const QString& text, bool) override
    {
        Shoot(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
        const bool answer = !Answers.empty() && Answers.front();
        if (!Answers.empty())
            Answers.pop_front();
        return answer;
    }

    std::deque<QString> Names; // the next pictures' file names; none: no picture
    std::deque<bool> Answers;
    bool Ok = true;

private:
    void Shoot(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
    {
        if (Names.empty())
            return;
        QMessageBox box(icon, Parent->windowTitle(), text, buttons, Parent);
        box.show();
        Settle();
        Ok = Save(box.grab(), Folder + QLatin1Char('/') + Names.front()) && Ok;
        Names.pop_front();
    }

    QWidget* Parent;
    QString Folder;
};

// An echo client for a user whom the system does not let send pings.
class Refused_Echo : public Echo_Client
{
public:
    Echo_Outcome Ping(const QString&, const QByteArray&, int, Event_Wait&) override
    {
        Echo_Outcome refused;
        refused.Error = QStringLiteral("no ICMP socket: Permission denied");
        return refused;
    }
    bool Pings_Permitted() override { return false; }
};

} // namespace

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
    // A data folder as a user's: MASTER starts without the maker's firmware.
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("plexor/MASTER"))
        || !QDir(home.path()).mkpath(QStringLiteral("Downloads"))) {
        std::fprintf(stderr, "cannot prepare a data folder\n");
        return 1;
    }
    Data_Dir = home.path() + QStringLiteral("/plexor");
    Master_Dir = Data_Dir + QStringLiteral("/MASTER");
    const QString download = home.path() + QStringLiteral("/Downloads/sim48270.sim");
    {
        QFile firmware(download);
        if (!firmware.open(QIODevice::WriteOnly) || firmware.write(QByteArray(90000, '\x5A')) != 90000) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(download));
            return 1;
        }
    }

    TFBoot boot;
    Screenshot_Messages messages(&boot, out);
    boot.Messages = &messages;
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

    // The first update: no firmware in MASTER. The user is told and chooses
    // the maker's file, which is copied there once the user agrees.
    boot.Choose_File = [&](const QString& title, const QString&, const QString& filter) {
        QFileDialog chooser(&boot, title, QFileInfo(download).absolutePath(), filter);
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        chooser.resize(760, 420);
        chooser.selectFile(download);
        chooser.show();
        Settle();
        ok = Save(chooser.grab(), out + QStringLiteral("/update_firmware_choose.png")) && ok;
        return download;
    };
    messages.Names = {QStringLiteral("update_firmware_missing.png"),
                      QStringLiteral("update_firmware_copy.png")};
    messages.Answers = {true, true};

    // The updater's run: the dialog while it waits, then what it says
    // when the updater could not open the port.
    boot.Form_Type = 0;
    boot.show();
    boot.Start_Program = [&](const QString&, const QStringList&, int) -> Result<Program_End> {
        app.processEvents();
        ok = boot.grab().save(out + QStringLiteral("/update_serial_running.png")) && ok;
        Program_End end;
        end.Exit_Status = 4;
        end.Last_Line = QStringLiteral("Permission denied on /dev/ttyS0.");
        return end;
    };
    boot.Btn_UpdateClick();
    app.processEvents();
    ok = boot.grab().save(out + QStringLiteral("/update_serial_failed.png")) && ok;
    boot.hide();

    // A user who may not send pings: the command that allows them, whole.
    Refused_Echo refused;
    Event_Loop_Wait wait(User_Input::Taken);
    boot.Ping_Env = {&refused, &wait};
    boot.Form_Type = 1;
    boot.show();
    boot.CB_Update_Options->setCurrentIndex(2); // the configuration alone: no firmware needed
    messages.Names = {QStringLiteral("update_ping_permission.png")};
    boot.Btn_UpdateClick();
    return ok && messages.Ok ? 0 : 1;
}
