// Renders the configurator's windows in one language, to check that they
// fit the screen and that no text is cut:
//   look_screenshots <folder> <language>
//     writes main_window_<language>.png, comm_settings_<language>.png,
//     question_<language>.png and about_<language>.png (the language's
//     name in small letters) into <folder>, and for English
//     about_data_folder.png with the data in a user's own folder;
//   look_screenshots <folder> <language> --screen <file.png>
//     shows the main window with the communication settings dialog over it
//     and saves the whole screen (run it under a real X server such as
//     xvfb-run, with QT_SCALE_FACTOR to try a scaled desktop).
#include "Collapsible_Panel_Group.h"
#include "Par_Gen_File.h"
#include "Qt_Translations.h"
#include "Screenshot_Steps.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "UPlexoreFirmWare.h"
#include "USoftOptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <utility>

namespace {

bool Copy_Languages(const QString& to)
{
    const QDir from(QStringLiteral(PLEXOR_PORTABLE_DIR "/LANGUAGE"));
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(name), to + '/' + name))
            return false;
    return true;
}

Par_Gen_Values Sample_Values()
{
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Port_1_Devices = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("17")};
    v.Port_0_Devices = {QStringLiteral("5"), QStringLiteral("10")};
    v.Port_1_Par = 1;
    v.Port_0_StopBits = 1;
    v.Ethernet_EN_GAT = true;
    return v;
}

bool Open_Sample_Configuration(TFPlexoreFirmWare& main_window)
{
    Project_Name = QStringLiteral("Line 2");
    Project_Dir = Projects_Dir + '/' + Project_Name;
    if (!QDir().mkpath(Project_Dir + QStringLiteral("/bin")))
        return false;
    Set_Files();
    main_window.Set_Configuration_Labels();
    return Write_Par_Gen_File(ParGen_File, Sample_Values()).Is_Ok();
}

bool Save_Windows(const QDir& out, const QString& suffix, TFPlexoreFirmWare& main_window, TFParGen& par_gen,
                  TFAbout& about)
{
    main_window.show();
    Settle();
    bool ok = Save(main_window.grab(), out.filePath("main_window_" + suffix + ".png"));

    par_gen.show();
    par_gen.Slave[1].LB_List_Devices->setCurrentRow(2);
    // Tall enough for every panel, so that the picture shows them all.
    const int panels = par_gen.CPG->widget()->minimumHeight();
    const int frame = par_gen.CPG->height() - par_gen.CPG->viewport()->height();
    par_gen.resize(par_gen.width(), par_gen.height() - par_gen.CPG->height() + panels + frame);
    Settle();
    ok = Save(par_gen.grab(), out.filePath("comm_settings_" + suffix + ".png")) && ok;

    QMessageBox question(QMessageBox::Question, par_gen.windowTitle(),
                         Texts.value(518).replace(QStringLiteral("%s"), QStringLiteral("17")),
                         QMessageBox::Yes | QMessageBox::No, &par_gen);
    question.show();
    Settle();
    ok = Save(question.grab(), out.filePath("question_" + suffix + ".png")) && ok;
    question.hide();
    par_gen.hide();

    about.show();
    Settle();
    ok = Save(about.grab(), out.filePath("about_" + suffix + ".png")) && ok;
    about.hide();
    if (suffix == QLatin1String("english")) {
        // As an installed copy shows it: the data in the user's own folder.
        const QString data_dir = std::exchange(Data_Dir, QStringLiteral("/home/anna/.local/share/plexor"));
        about.show();
        Settle();
        ok = Save(about.grab(), out.filePath("about_data_folder.png")) && ok;
        about.hide();
        Data_Dir = data_dir;
    }
    return ok;
}

bool Save_Screen(const QString& file, TFPlexoreFirmWare& main_window, TFParGen& par_gen)
{
    main_window.show();
    par_gen.show();
    Settle();
    QScreen* screen = par_gen.screen();
    std::printf("screen %dx%d (available %dx%d at scale %.2f), dialog %dx%d at %d,%d\n",
                screen->size().width(), screen->size().height(), screen->availableGeometry().width(),
                screen->availableGeometry().height(), screen->devicePixelRatio(),
                par_gen.frameGeometry().width(), par_gen.frameGeometry().height(),
                par_gen.frameGeometry().x(), par_gen.frameGeometry().y());
    return Save(screen->grabWindow(0), file);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && !(args.size() == 5 && args[3] == QLatin1String("--screen"))) {
        std::fprintf(stderr, "usage: look_screenshots <folder> <language> [--screen <file.png>]\n");
        return 2;
    }
    const QDir out(args[1]);
    const QString language = args[2];
    const QString suffix = language.toLower();
    QTemporaryDir exe_dir;
    if (!exe_dir.isValid() || !Copy_Languages(exe_dir.path() + QStringLiteral("/LANGUAGE"))) {
        std::fprintf(stderr, "cannot prepare a program folder\n");
        return 1;
    }

    TFPlexoreFirmWare main_window(exe_dir.path());
    auto* par_gen = new TFParGen(&main_window);
    auto* about = new TFAbout(&main_window);
    main_window.Set_Dialogs(new TFNew_Project(&main_window), new TFOpenConf(&main_window), about,
                            new TFSoftOptions(&main_window), par_gen, new TFBoot(&main_window));
    if (!Open_Sample_Configuration(main_window)) {
        std::fprintf(stderr, "cannot write a sample configuration\n");
        return 1;
    }

    // As the options dialog does when the user picks a language.
    Language = language;
    Load_Language();
    const Result<QString> qt_texts = Install_Qt_Translations(Language);
    if (!qt_texts.Is_Ok())
        std::fprintf(stderr, "%s\n", qPrintable(qt_texts.Error_Message()));
    main_window.Change_Language();

    const bool ok = args.size() == 5 ? Save_Screen(args[4], main_window, *par_gen)
                                     : Save_Windows(out, suffix, main_window, *par_gen, *about);
    return ok ? 0 : 1;
}
