// The configurator: the main window first (its start-up fills the folders,
// the settings and the text table), then the dialogs, which read them
// while they are created; all live until the program ends. --help and
// --version are answered before any of it.
#include "Configurator_Command_Line.h"
#include "End_Signals.h"
#include "Qt_Translations.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UComon.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "UPlexoreFirmWare.h"
#include "USoftOptions.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto answer = Answer_Command_Line(arguments)) {
        std::fputs(answer->Text.toLocal8Bit().constData(), answer->Refused ? stderr : stdout);
        return answer->Exit_Status;
    }

    QApplication application(argc, argv);

    TFPlexoreFirmWare FPlexoreFirmWare(QCoreApplication::applicationDirPath());
    // Qt's own texts (Yes, No, OK, Cancel) in the language of the text table.
    if (const Result<QString> qt_texts = Install_Qt_Translations(Language); !qt_texts.Is_Ok())
        qWarning("%s", qPrintable(qt_texts.Error_Message()));
    auto* FNew_Project = new TFNew_Project(&FPlexoreFirmWare);
    auto* FOpenConf = new TFOpenConf(&FPlexoreFirmWare);
    auto* FAbout = new TFAbout(&FPlexoreFirmWare);
    auto* FSoftOptions = new TFSoftOptions(&FPlexoreFirmWare);
    auto* FParGen = new TFParGen(&FPlexoreFirmWare);
    auto* FBoot = new TFBoot(&FPlexoreFirmWare);
    FPlexoreFirmWare.Set_Dialogs(FNew_Project, FOpenConf, FAbout, FSoftOptions, FParGen, FBoot);

    // Ended by the session or a service manager: the settings are saved as
    // closing the window saves them, without a box that nobody would answer.
    End_Signals quit_signals([&FPlexoreFirmWare](int) {
        FPlexoreFirmWare.Save_Setting_Quietly();
        QCoreApplication::exit(0);
    });

    FPlexoreFirmWare.show();
    return application.exec();
}
