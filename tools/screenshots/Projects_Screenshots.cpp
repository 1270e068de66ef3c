// Renders the new and open configuration dialogs into
// <folder>/new_project.png and <folder>/open_configuration.png, with a few
// sample configurations in a temporary projects folder.
#include "UNew_Project.h"
#include "UOpenConf.h"

#include "UComon.h"
#include "ULanguage.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

// Points the global project paths at a temporary folder, then shows the two dialogs one after the
// other and grabs each. The texts, the folders and the current project are in place before either
// dialog is built.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: projects_screenshots <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir root;
    Load_Default_Texts();
    SW_Code = SW_Code_Text;
    Projects_Dir = root.path() + "/PROJECTS";
    // mkpath also creates the missing PROJECTS folder above them.
    for (const char* name : {"Boiler_Room", "Pump_Station_2", "Test Bench"})
        QDir().mkpath(Projects_Dir + '/' + name);
    Project_Name = "Pump_Station_2";
    Project_Dir = Projects_Dir + '/' + Project_Name;

    TFNew_Project new_project;
    new_project.show();
    new_project.E_New_Proj->setText("Tank_Farm_North");
    bool ok = new_project.grab().save(out + "/new_project.png");

    TFOpenConf open_conf;
    open_conf.show();
    // The grab stands before "&& ok", so this picture is attempted even if the first one failed.
    ok = open_conf.grab().save(out + "/open_configuration.png") && ok;
    return ok ? 0 : 1;
}
