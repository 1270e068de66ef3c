// The update dialog's port box over a fake /dev and /sys: a USB adapter
// shows by its stable name and description, choosing that entry gives the
// updater the stable path, and the port used is proposed first next time.
#include "Fake_Serial_Tree.h"
#include "Last_Port.h"
#include "UBoot.h"
#include "UComon.h"
#include "ULanguage.h"
#include "Window_Look.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// SetUp() plants this link name in the fake by-id folder and the first test builds the expected
// path from it, so both sides of the comparison use one spelling.
const QString By_Id = QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

// One temporary folder serves as the device tree and as the data folder. The port remembered by an
// update is therefore on disk for a second dialog of the same test, and gone for the next test.
class Port_Box : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(tree.Add_Node("ttyS0") && tree.Add_Node("ttyUSB0"));
        // These strings make up the label that the first test expects: manufacturer, product, then
        // the serial in brackets.
        ASSERT_TRUE(tree.Add_USB_Tty("ttyUSB0", "1-1",
                                     {{"idVendor", "0403"},
                                      {"idProduct", "6001"},
                                      {"manufacturer", "FTDI"},
                                      {"product", "FT232R USB UART"},
                                      {"serial", "A50285BI"}}));
        ASSERT_TRUE(tree.Add_By_Id(By_Id, "ttyUSB0"));
        Reset_Application_State();
        Load_Default_Texts();
        Exe_Dir = Data_Dir = root.path();
        Master_Dir = Data_Dir + "/MASTER";
        Projects_Dir = Data_Dir + "/PROJECTS";
        Project_Name = "Plant A";
        Project_Dir = Projects_Dir + "/Plant A";
        Set_Files();
        // The maker's firmware in place, so that an update goes ahead.
        ASSERT_TRUE(QDir().mkpath(Master_Dir));
        QFile firmware(Master_Dir + "/sim48270.sim");
        ASSERT_TRUE(firmware.open(QIODevice::WriteOnly) && firmware.write(QByteArray(100, 'f')) == 100);
    }
    void TearDown() override
    {
        // The dialog goes before the global state is reset, so no window is alive while the texts
        // and folders it was built on are cleared.
        boot.reset();
        Reset_Application_State();
    }
    // Each call builds a new dialog, so what a second Open() proposes cannot come from the first
    // one's controls. The roots, the starter and the channel are set before show(), because
    // showing fills the port box.
    void Open()
    {
        boot = std::make_unique<TFBoot>();
        boot->Dev_Root = tree.Dev();
        boot->Sys_Root = tree.Sys();
        boot->Start_Program = [this](const QString&, const QStringList& arguments,
                                     int) -> Result<Program_End> {
            // The port is the first argument. value(0) gives an empty string for an empty list, so
            // a missing argument fails the comparison instead of stopping the test.
            started_port.append(arguments.value(0));
            return Program_End{};
        };
        boot->Form_Type = 0;
        boot->show();
        QApplication::setActiveWindow(boot.get());
    }
    QStringList Labels() const
    {
        QStringList labels;
        for (int i = 0; i < boot->CB_COM_Port->count(); ++i)
            labels << boot->CB_COM_Port->itemText(i);
        return labels;
    }

    QTemporaryDir root;
    Fake_Serial_Tree tree{root.path()};
    std::unique_ptr<TFBoot> boot;
    QStringList started_port;
};

TEST_F(Port_Box, Adapter_Entry_Passes_Its_Stable_Path_And_Comes_First_Next_Time)
{
    Open();
    const QString adapter = QStringLiteral("ttyUSB0 \u2014 FTDI FT232R USB UART (A50285BI)");
    // The adapter is listed twice, by its kernel name and by its stable name, which is why index 2
    // is chosen below.
    EXPECT_EQ(Labels(), (QStringList{"ttyS0", "ttyUSB0", adapter}));
    EXPECT_EQ(boot->CB_COM_Port->currentText(), "ttyS0");

    boot->CB_COM_Port->setCurrentIndex(2);
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    const QString stable = tree.Dev() + "/serial/by-id/" + By_Id;
    EXPECT_EQ(started_port, QStringList{stable});
    EXPECT_EQ(Read_Last_Port(Data_Dir), stable);

    Open();
    // Still three entries: the used port moved to the front and was not added a second time.
    EXPECT_EQ(Labels(), (QStringList{adapter, "ttyS0", "ttyUSB0"}));
    EXPECT_EQ(boot->CB_COM_Port->currentText(), adapter);
    EXPECT_EQ(boot->CB_COM_Port->itemData(0, Qt::ToolTipRole).toString(), stable);
}

TEST_F(Port_Box, A_Kernel_Name_Passes_Its_Device_And_Typed_Text_Passes_As_Typed)
{
    Open();
    boot->CB_COM_Port->setCurrentIndex(1);
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);

    boot->CB_COM_Port->setFocus();
    boot->CB_COM_Port->lineEdit()->selectAll();
    QTest::keyClicks(boot->CB_COM_Port->lineEdit(), "/tmp/plexor-device/ttySIM0");
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    // Both clicks are made in one dialog. The listed name gets the fake device folder in front,
    // while the typed absolute path stays as it is.
    EXPECT_EQ(started_port, (QStringList{tree.Dev() + "/ttyUSB0", "/tmp/plexor-device/ttySIM0"}));
}

} // namespace
