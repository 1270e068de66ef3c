// The same values entered in the settings dialog and given to
// 'plexor config set' give the same ParGen.xml and the same three image
// files: both save through one path, and this holds them to it.
#include "UParGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Par_Gen_File.h"
#include "Plexor_Cli.h"
#include "Recording_Messages.h"
#include "Test_Files.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

namespace {

// Each way of entry gets its own subfolder of one temporary folder, so the two results can be
// compared byte by byte. The dialog works on By_Dialog through the global Project_Dir, while the
// command line gets By_Command_Line as an argument.
class Dialog_And_Command_Line : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString By_Dialog;
    QString By_Command_Line;
    Recording_Messages Log;
    // Declared after Log, so it is destroyed first and its Messages pointer does not outlive the
    // recorder.
    std::unique_ptr<TFParGen> Dialog;

    void SetUp() override
    {
        By_Dialog = Dir.filePath(QStringLiteral("dialog"));
        By_Command_Line = Dir.filePath(QStringLiteral("cli"));
        QDir().mkpath(By_Dialog);
        QDir().mkpath(By_Command_Line);
        Load_Default_Texts();
        Reset_Application_State();
        Project_Dir = By_Dialog;
        Set_Files();
        Dialog = std::make_unique<TFParGen>();
        Dialog->Messages = &Log;
        Log.Answers.assign(8, true);
        Dialog->show();
        QApplication::setActiveWindow(Dialog.get());
        // Key clicks and focus need an active window; a fatal failure in SetUp() keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    }

    void Add_Id(QLineEdit* field, QWidget* add, const QString& id)
    {
        field->setText(id);
        QTest::mouseClick(add, Qt::LeftButton);
    }

    // Selecting the old text first lets the typed keys replace it, and the keys pass through the
    // field's key handling, which setText() would skip.
    void Type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Runs the command in this process and returns its exit code. Normal output is dropped; error
    // text adds up in Cli_Errors over the calls, to be printed when an exit code is not 0.
    int Plexor(const QStringList& args)
    {
        Cli_Context context;
        context.Out = [](const QString&) {};
        context.Err = [this](const QString& text) { Cli_Errors += text; };
        context.Data_Dir = Dir.path();
        return Run_Plexor(args, context);
    }
    QString Cli_Errors;
};

TEST_F(Dialog_And_Command_Line, Same_Values_Give_The_Same_Project_File_And_Image_Files)
{
    // A new configuration (no ParGen.xml) changed in every panel.
    Dialog->CB_Device_Type_Type->setCurrentIndex(2);
    // The dialog chooses by position and the command line below partly by name: position 3 here
    // stands against Port_1_Baud=9600, and parity 2 against ODD.
    Dialog->Slave[1].CB_Baudrate->setCurrentIndex(3);
    Dialog->Slave[1].CB_Parity->setCurrentIndex(2);
    Add_Id(Dialog->Slave[1].E_Add_Dev, Dialog->Slave[1].Btn_Add_Dev, QStringLiteral("9"));
    Add_Id(Dialog->Slave[1].E_Add_Dev, Dialog->Slave[1].Btn_Add_Dev, QStringLiteral("07"));
    Dialog->Slave[0].CB_Baudrate->setCurrentIndex(5);
    Dialog->Slave[0].CB_StopBits->setCurrentIndex(1);
    Add_Id(Dialog->Slave[0].E_Add_Dev, Dialog->Slave[0].Btn_Add_Dev, QStringLiteral("250"));
    Dialog->CB_Master_Baudrate->setCurrentIndex(4);
    Dialog->CB_Master_Parity->setCurrentIndex(1);
    Type(Dialog->E_Master_TimeOut, QStringLiteral("2500"));
    Type(Dialog->E_Ethernet_IP1, QStringLiteral("10"));
    Type(Dialog->E_Ethernet_IP4, QStringLiteral("21"));
    Type(Dialog->E_Ethernet_SM3, QStringLiteral("254"));
    Type(Dialog->E_Ethernet_GAT4, QStringLiteral("254"));
    Dialog->CB_Ethernet_En_GAT->setChecked(true);
    QTest::mouseClick(Dialog->Btn_OK, Qt::LeftButton);
    ASSERT_TRUE(Log.Texts_Of(Recording_Messages::Entry::Error).isEmpty());
    ASSERT_EQ(Dialog->result(), QDialog::Accepted);

    ASSERT_EQ(
        Plexor({"config", "set", By_Command_Line, "Device_Type_Type=2", "Port_1_Baud=9600", "Port_1_Par=ODD",
                "Port_1_Devices=9,07", "Port_0_Baud=5", "Port_0_StopBits=1", "Port_0_Devices=250",
                "Port_Master_Baud=19200", "Port_Master_Par=1", "Port_Master_TO=2500",
                "Ethernet_IP=10.168.0.21", "Ethernet_SM3=254", "Ethernet_GAT4=254", "Ethernet_EN_GAT=1"}),
        0)
        << Cli_Errors.toStdString();

    EXPECT_EQ(File_Bytes(By_Command_Line + "/ParGen.xml"), File_Bytes(By_Dialog + "/ParGen.xml"));
    ASSERT_EQ(Plexor({"image", By_Dialog}), 0) << Cli_Errors.toStdString();
    ASSERT_EQ(Plexor({"image", By_Command_Line}), 0) << Cli_Errors.toStdString();
    for (const char* name : {"bank.bin", "bankK1.bin", "bankK2.bin"}) {
        const QByteArray dialog_image = File_Bytes(By_Dialog + "/bin/" + name);
        // Two empty results would compare as equal, so the dialog's image must have content before
        // the comparison counts.
        EXPECT_FALSE(dialog_image.isEmpty()) << name;
        EXPECT_EQ(File_Bytes(By_Command_Line + "/bin/" + name), dialog_image) << name;
    }
}

} // namespace
