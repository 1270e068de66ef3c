// Renders the communication settings dialog for device types 0, 1 and 2
// into PNG files (comm_settings_type<N>.png) in the folder given as the
// first argument. The window is made tall enough to show every panel.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <cstdio>

#include "Collapsible_Panel_Group.h"
#include "Par_Gen_File.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UParGen.h"

namespace {
// Shows one TFParGen dialog three times, each time on a parameter file newly written for the next
// device type, and grabs it at full height. The texts and the project paths are global state, so
// they are set before the dialog is built. The project folder is temporary and goes away when main
// returns. The first file or picture that cannot be written ends the run with status 1.
Par_Gen_Values Sample_Values(int device_type)
{
    Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
    v.Device_Type_Type = device_type;
    v.Port_1_Devices = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("17")};
    v.Port_0_Devices = {QStringLiteral("5"), QStringLiteral("10")};
    v.Port_Master_Baud = 4;
    v.Ethernet_EN_GAT = true;
    return v;
}
} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the default must be in
    // the environment before that. A value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir project;
    Load_Default_Texts();
    SW_Code = SW_Code_Text;
    Project_Dir = project.path();
    Set_Files();

    TFParGen dialog;
    for (int type = 0; type <= 2; ++type) {
        const Result<> written = Write_Par_Gen_File(ParGen_File, Sample_Values(type));
        if (!written.Is_Ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(written.Error_Message()));
            return 1;
        }
        dialog.show();
        dialog.Slave[1].LB_List_Devices->setCurrentRow(2);
        const int panels = dialog.CPG->widget()->minimumHeight();
        const int frame = dialog.CPG->height() - dialog.CPG->viewport()->height();
        // Everything outside the scroll area keeps its height and only the area grows. For a
        // dialog 600 high with an area of 400, panels of 900 and a frame of 2, the result is 600 -
        // 400 + 900 + 2 = 1102.
        dialog.resize(dialog.width(), dialog.height() - dialog.CPG->height() + panels + frame);
        QApplication::processEvents();
        const QString file = out.filePath(QStringLiteral("comm_settings_type%1.png").arg(type));
        if (!dialog.grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // show() on a visible window does nothing, so the dialog is hidden to get a fresh show
        // event after the next file is written.
        dialog.hide();
    }
    return 0;
}
