// The main window of an installed copy: its data live in the user's own
// folder, the About box says where, and when no folder can be written the
// user is told once at start-up and not again at exit.
#include "Clickable_Label.h"
#include "Data_Folder.h"
#include "Recording_Messages.h"
#include "UAbout.h"
#include "UComon.h"
#include "UPlexoreFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class Installed_Main_Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        Reset_Application_State();
        saved_xdg = qgetenv("XDG_DATA_HOME");
        ASSERT_TRUE(QDir(root.path()).mkpath("usr/lib/plexor/LANGUAGE"));
        programs = root.filePath("usr/lib/plexor");
        QFile marker(programs + "/" + Per_User_Marker_Name);
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        window.reset();
        qputenv("XDG_DATA_HOME", saved_xdg);
        Reset_Application_State();
    }
    void Start(const QString& xdg_data_home)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg_data_home));
        window = std::make_unique<TFPlexoreFirmWare>(programs);
        about = new TFAbout(window.get());
        window->Set_Dialogs(nullptr, nullptr, about, nullptr, nullptr, nullptr);
        window->Messages = &recorder;
        QApplication::processEvents(); // what the window says once it is up
    }

    QTemporaryDir root;
    QByteArray saved_xdg;
    QString programs;
    std::unique_ptr<TFPlexoreFirmWare> window;
    TFAbout* about = nullptr;
    Recording_Messages recorder;
    std::vector<Recording_Messages::Entry>& messages = recorder.Seen;
};

TEST_F(Installed_Main_Window, Keeps_Its_Data_In_The_Users_Folder_And_Says_Where)
{
    Start(root.filePath("home/.local/share"));
    const QString user = root.filePath("home/.local/share/plexor");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Data_Dir, user);

    about->show();
    // The path may lose its middle to stay clear of the OK button, never its ends.
    const QString shown = about->L_Data_Dir->text();
    EXPECT_TRUE(shown.startsWith("Data folder : " + user.left(4))) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith("/plexor")) << qPrintable(shown);
    EXPECT_LT(about->L_Data_Dir->geometry().right(), about->Btn_OK->geometry().left());
    EXPECT_TRUE(about->rect().contains(about->L_Data_Dir->geometry()));
    // Not on the bottom edge: inside the box with room all round, and below
    // the web address rather than over it.
    const int margin = 6;
    EXPECT_TRUE(
        about->rect().adjusted(margin, margin, -margin, -margin).contains(about->L_Data_Dir->geometry()))
        << "data folder line at y " << about->L_Data_Dir->y() << " height " << about->L_Data_Dir->height()
        << " in a box " << about->height() << " high";
    EXPECT_GT(about->L_Data_Dir->y(), about->LL_Web->geometry().bottom());
    EXPECT_TRUE(about->rect().adjusted(margin, margin, -margin, -margin).contains(about->Btn_OK->geometry()));
    EXPECT_EQ(about->L_Data_Dir->toolTip(), user);
    about->hide();

    window->close();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(QFileInfo::exists(user + "/Plexor.xml"));
    EXPECT_FALSE(QFileInfo::exists(programs + "/Plexor.xml"));
}

TEST_F(Installed_Main_Window, No_Writable_Folder_Is_Said_Once_And_Not_Again_At_Exit)
{
    QFile in_the_way(root.filePath("home"));
    ASSERT_TRUE(in_the_way.open(QIODevice::WriteOnly));
    Start(root.filePath("home/share"));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].What, Recording_Messages::Entry::Warning);
    EXPECT_EQ(messages[0].Text, "The folders " + programs + " and " + root.filePath("home/share/plexor")
                                    + " cannot be written: settings and configurations are not saved.");
    window->close();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(programs + "/Plexor.xml"));
}

} // namespace
