// Step 3 of the main window: the image files written before the update
// dialog opens, the channel taken from the configuration's device type,
// and the failures that keep the dialog closed.
#include "Main_Window_With_Dialogs.h"
#include "Recording_Messages.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UComon.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "UPlexoreFirmWare.h"
#include "USoftOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs step 3 on a configuration opened by hand. Write_Par_Gen() supplies the device type; the
// step reads it, writes three image files into the bin folder, sets the dialog's channel and only
// then opens the dialog, which the fixture notes and cancels. On a failure there must be one error
// message and no dialog. The window has to exist before the configuration is set, because the
// project paths start from Projects_Dir, which is set up with it.
class Update_Step : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Reset_Application_State();
        window = std::make_unique<TFPlexoreFirmWare>(folder.path());
        boot = Attach_Dialogs(*window);
        window->Messages = &recorder;
        // The user cancels the dialog at once.
        window->Show_Modal = [this](QDialog* dialog) {
            shown.append(dialog);
            // Copied while the dialog is being opened, which shows that the channel was set in
            // time; -1 means that no dialog was opened.
            form_type_shown = boot->Form_Type;
            return int(QDialog::Rejected);
        };
        Project_Name = QStringLiteral("Plant A");
        Project_Dir = Projects_Dir + QStringLiteral("/Plant A");
        Set_Files();
        ASSERT_TRUE(QDir().mkpath(Project_Dir + QStringLiteral("/bin")));
    }

    void TearDown() override
    {
        window.reset();
        Reset_Application_State();
    }

    void Write_Par_Gen(const QByteArray& text)
    {
        QFile file(ParGen_File);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QStringList Image_Files() const
    {
        return QDir(Project_Dir + QStringLiteral("/bin")).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir folder;
    std::unique_ptr<TFPlexoreFirmWare> window;
    TFBoot* boot = nullptr;
    Recording_Messages recorder;
    std::vector<Recording_Messages::Entry>& messages = recorder.Seen;
    QList<QDialog*> shown;
    int form_type_shown = -1;
};

// In the order of QDir::Name, by which Image_Files() sorts, since the two lists are compared entry
// by entry.
const QStringList All_Image_Files{"bank.bin", "bankK1.bin", "bankK2.bin"};

TEST_F(Update_Step, Images_Are_Written_And_The_Channel_Follows_The_Device_Type)
{
    struct Case
    {
        const char* name;
        QByteArray par_gen; // empty: no ParGen.xml
        int form_type;
    };
    const Case cases[] = {
        {"no ParGen.xml yet", {}, 0},
        {"without Ethernet port", "<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>", 0},
        {"Ethernet, 1xRS232 2xRS485", "<Par_Gen><Device_Type_Type>1</Device_Type_Type></Par_Gen>", 1},
        {"Ethernet, 3xRS485", "<Par_Gen><Device_Type_Type>2</Device_Type_Type></Par_Gen>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        // The whole folder goes, so images of the case before cannot pass for new ones, and the
        // step has to create the folder again itself.
        QDir(Project_Dir + QStringLiteral("/bin")).removeRecursively();
        QFile::remove(ParGen_File);
        if (!c.par_gen.isEmpty())
            Write_Par_Gen(c.par_gen);

        window->Btn_Click(window->Btn_CreateBin);
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], boot);
        EXPECT_EQ(form_type_shown, c.form_type);
        // Cancelled, and the three files are there all the same.
        EXPECT_EQ(Image_Files(), All_Image_Files);
        // Both files have a fixed size, whatever the device type; for bank.bin only its presence
        // is checked.
        EXPECT_EQ(QFileInfo(Project_Dir + QStringLiteral("/bin/bankK1.bin")).size(), 2048);
        EXPECT_EQ(QFileInfo(Project_Dir + QStringLiteral("/bin/bankK2.bin")).size(), 512);
    }
}

TEST_F(Update_Step, ParGen_That_Is_Not_Well_Formed_Stops_Before_Any_File)
{
    // The closing tag of Par_Gen is missing. The device type could be read before the error, yet
    // it must not be used.
    Write_Par_Gen("<Par_Gen><Device_Type_Type>1</Device_Type_Type>");
    window->Update_Device();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].What, Recording_Messages::Entry::Error);
    // The message has to lead the user to the fault, so it must give both the line and the full
    // path of the file.
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("line "))) << messages[0].Text.toStdString();
    EXPECT_TRUE(messages[0].Text.contains(ParGen_File)) << messages[0].Text.toStdString();
    EXPECT_TRUE(Image_Files().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Update_Step, Image_File_That_Cannot_Be_Written_Stops_The_Step)
{
    // A folder where bankK1.bin should go.
    ASSERT_TRUE(QDir().mkpath(Project_Dir + QStringLiteral("/bin/bankK1.bin")));
    window->Update_Device();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].What, Recording_Messages::Entry::Error);
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("bankK1.bin"))) << messages[0].Text.toStdString();
    // The blocked file is bankK1.bin, but bank.bin must not be left behind either: a failed step
    // may not leave that image looking ready for use.
    EXPECT_FALSE(QFile::exists(Project_Dir + QStringLiteral("/bin/bank.bin")));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
