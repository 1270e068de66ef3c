// A whole serial update as a user runs it: a configuration in a portable
// folder whose path has blanks, quotes and "$(...)", step 3, the simulated
// device's port typed into the port box, and the real Ser_48270_Update
// started with the dialog's arguments. Afterwards the device holds the
// configuration's bank.bin in section 1 and the firmware in section 0.
#include "Device_Sim_Runner.h"
#include "Par_Gen_File.h"
#include "Test_Paths.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UComon.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "UPlexoreFirmWare.h"
#include "USoftOptions.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Update_Timeout_Ms = 120000;

QByteArray Firmware_Bytes()
{
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}

bool Put_File(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray File_Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a started updater as the user's desktop would, reading its standard
// output until the sequence has ended; the updater's window then waits for
// the user, who closes it.
struct Updater_Run
{
    QString program;
    QStringList arguments;
    QStringList lines;
    bool ended = false;

    void Run(const QString& NomeSW, const QStringList& args)
    {
        program = NomeSW;
        arguments = args;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(NomeSW, args);
        if (!process.waitForStarted(10000))
            return;
        QByteArray pending;
        QDeadlineTimer deadline(Update_Timeout_Ms);
        while (!ended && !deadline.hasExpired() && process.state() == QProcess::Running) {
            process.waitForReadyRead(200);
            pending += process.readAllStandardOutput();
            int eol;
            while ((eol = pending.indexOf('\n')) >= 0) {
                lines << QString::fromLocal8Bit(pending.left(eol));
                pending.remove(0, eol + 1);
                ended = ended || lines.last() == QStringLiteral("sequence ended");
            }
        }
        process.kill();
        process.waitForFinished(5000);
    }

    QString Final_Status() const
    {
        for (int i = lines.size() - 1; i >= 0; --i)
            if (lines[i].startsWith(QStringLiteral("INIT: ")))
                return lines[i];
        return {};
    }
};

TEST(Update_End_To_End, Serial_Update_Of_The_Simulated_Device)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/plexor portable 'x' $(true)-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    Reset_Application_State();
    // The programs of the portable folder, beside the configurator.
    ASSERT_TRUE(QFile::link(Portable_Dir() + QStringLiteral("/Ser_48270_Update"),
                            folder.filePath(QStringLiteral("Ser_48270_Update"))));

    auto window = std::make_unique<TFPlexoreFirmWare>(folder.path());
    auto* boot = new TFBoot(window.get());
    window->Set_Dialogs(new TFNew_Project(window.get()), new TFOpenConf(window.get()), new TFAbout(window.get()),
                        new TFSoftOptions(window.get()), new TFParGen(window.get()), boot);
    QStringList messages;
    window->Show_Message = [&](QMessageBox::Icon, const QString& text) { messages << text; };
    boot->Show_Message = window->Show_Message;
    Updater_Run run;
    boot->Start_Program = [&](const QString& NomeSW, const QStringList& args, int) { run.Run(NomeSW, args); };

    const QByteArray firmware = Firmware_Bytes();
    ASSERT_TRUE(Put_File(Master_Dir + QStringLiteral("/sim48270.sim"), firmware));

    // A configuration of the device without Ethernet port, opened as step 1 leaves it.
    Project_Name = QStringLiteral("Plant \"A\" -1");
    Project_Dir = Projects_Dir + QLatin1Char('/') + Project_Name;
    Set_Files();
    ASSERT_TRUE(QDir().mkpath(Project_Dir + QStringLiteral("/bin")));
    Par_Gen_Values values = Par_Gen_Missing_File_Defaults();
    values.Device_Type_Type = 0;
    QString error;
    ASSERT_TRUE(Write_Par_Gen_File(ParGen_File, values, &error)) << error.toStdString();

    Device_Sim_Runner sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();

    int form_type = -1;
    window->Show_Modal = [&](QDialog* dialog) {
        EXPECT_EQ(dialog, boot);
        form_type = boot->Form_Type;
        boot->show();
        boot->CB_COM_Port->lineEdit()->selectAll();
        QTest::keyClicks(boot->CB_COM_Port->lineEdit(), sim.Port_Path());
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        boot->hide();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(window->Btn_CreateBin, Qt::LeftButton);

    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(form_type, 0);
    const QString bank = Project_Dir + QStringLiteral("/bin/bank.bin");
    ASSERT_EQ(run.arguments,
              (QStringList{sim.Port_Path(), "FW", "FR", "PW", "PR", Master_Dir + "/sim48270.sim", bank}));
    ASSERT_TRUE(run.ended) << run.lines.join('\n').toStdString();
    EXPECT_EQ(run.Final_Status(), QStringLiteral("INIT: OK | FIRMWARE: OK | PROJECT: OK"));

    const QByteArray image = File_Bytes(bank);
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(sim.Section(1).left(image.size()), image);
    EXPECT_EQ(sim.Section(0).left(firmware.size()), firmware);

    window.reset();
    Reset_Application_State();
}

} // namespace
