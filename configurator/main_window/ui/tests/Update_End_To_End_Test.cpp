// Whole updates as a user runs them, from step 3 of the configurator in a
// portable folder whose path has blanks, quotes and "$(...)", into the
// simulated device: over the serial line with the real Ser_48270_Update,
// and over Ethernet with the real ping and the real LanFlash.
#include "Device_Sim_Runner.h"
#include "Event_Loop_Wait.h"
#include "Icmp_Echo.h"
#include "Main_Window_With_Dialogs.h"
#include "Par_Gen_File.h"
#include "Recording_Messages.h"
#include "Send_Ping.h"
#include "Test_Files.h"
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

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Update_Timeout_Ms = 120000;

QByteArray Firmware_Bytes()
{
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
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

// The configurator with its dialogs in a fresh portable folder; message
// boxes are recorded.
struct Configurator
{
    explicit Configurator(const QString& folder)
    {
        Reset_Application_State();
        window = std::make_unique<TFPlexoreFirmWare>(folder);
        boot = Attach_Dialogs(*window);
        window->Messages = &recorder;
        boot->Messages = &recorder;
    }

    ~Configurator()
    {
        window.reset();
        Reset_Application_State();
    }

    // A configuration of the given device type, open as step 1 leaves it.
    bool Open_Configuration(const QString& name, int device_type)
    {
        Project_Name = name;
        Project_Dir = Projects_Dir + QLatin1Char('/') + Project_Name;
        Set_Files();
        Par_Gen_Values values = Par_Gen_Missing_File_Defaults();
        values.Device_Type_Type = device_type;
        return QDir().mkpath(Project_Dir + QStringLiteral("/bin"))
               && Write_Par_Gen_File(ParGen_File, values).Is_Ok();
    }

    // Step 3; in the dialog the user does what `in_dialog` says, then closes it.
    void Step_3(const std::function<void()>& in_dialog)
    {
        window->Show_Modal = [this, in_dialog](QDialog* dialog) {
            EXPECT_EQ(dialog, boot);
            form_type = boot->Form_Type;
            boot->show();
            in_dialog();
            boot->hide();
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(window->Btn_CreateBin, Qt::LeftButton);
    }

    std::unique_ptr<TFPlexoreFirmWare> window;
    TFBoot* boot = nullptr;
    Recording_Messages recorder;
    QStringList Messages() const
    {
        QStringList texts;
        for (const Recording_Messages::Entry& entry : recorder.Seen)
            texts << entry.Text;
        return texts;
    }
    int form_type = -1;
};

// True when nothing else holds the UDP port on the loopback address.
bool Udp_Port_Free(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

TEST(Update_End_To_End, Ethernet_Update_Of_The_Simulated_Device)
{
    // The job names the boot loader's port 2008 and the device's address.
    if (!Udp_Port_Free(2008))
        GTEST_SKIP() << "UDP port 2008 on 127.0.0.1 is in use";
    {
        Icmp_Echo_Client echo;
        Event_Loop_Wait wait(User_Input::Held);
        const Echo_Outcome probe = echo.Ping(QStringLiteral("127.0.0.1"), Ping_Data_Text, 400, wait);
        if (!probe.Ok)
            GTEST_SKIP() << "no ICMP echo here: " << probe.Error.toStdString();
    }
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/plexor portable $(x) 'y'-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    // LanFlash reads the job file beside itself, so it lies in this folder.
    ASSERT_TRUE(QFile::copy(Portable_Dir() + QStringLiteral("/LanFlash"),
                            folder.filePath(QStringLiteral("LanFlash"))));
    QFile(folder.filePath(QStringLiteral("LanFlash")))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    Configurator configurator(folder.path());
    QByteArray firmware = Firmware_Bytes();
    firmware.append(firmware.left(333));
    ASSERT_TRUE(Put_File(Master_Dir + QStringLiteral("/Sim48270K.sim"), firmware));
    ASSERT_TRUE(configurator.Open_Configuration(QStringLiteral("Line 2 \"east\" -x"), 2));

    Device_Sim_Options options;
    options.Extra_Args = {"--udp", "127.0.0.1:2008", "--udp-app-port", "0"};
    Device_Sim_Runner sim(options);
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();

    configurator.Step_3([&] {
        TFBoot* boot = configurator.boot;
        // Typed from the start of E_IP1 over the remembered address; each
        // "." moves on to the next byte.
        ASSERT_EQ(boot->focusWidget(), boot->E_IP[0]);
        for (const QChar c : QStringLiteral("127.0.0.1"))
            QTest::keyClick(boot->focusWidget(), c.toLatin1());
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        // LanFlash ended well: no line under the buttons.
        EXPECT_TRUE(boot->L_Update_Status->isHidden()) << boot->L_Update_Status->text().toStdString();
    });

    EXPECT_TRUE(configurator.Messages().isEmpty()) << configurator.Messages().join('\n').toStdString();
    EXPECT_EQ(configurator.form_type, 1);
    EXPECT_EQ(configurator.boot->ping_res, 1);
    EXPECT_EQ(Last_IP_Address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("LanFlash.xml"))));

    const QByteArray memory = sim.Ethernet_Memory();
    ASSERT_EQ(memory.size(), 0x90000) << sim.Error().toStdString();
    EXPECT_EQ(memory.mid(0x8000, firmware.size()), firmware);
    EXPECT_EQ(memory.mid(0x07000, 2048), File_Bytes(Project_Dir + QStringLiteral("/bin/bankK1.bin")));
    EXPECT_EQ(memory.mid(0x80000, 512), File_Bytes(Project_Dir + QStringLiteral("/bin/bankK2.bin")));
}

TEST(Update_End_To_End, Serial_Update_Of_The_Simulated_Device)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/plexor portable 'x' $(true)-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    // The updater of the portable folder, beside the configurator.
    ASSERT_TRUE(QFile::link(Portable_Dir() + QStringLiteral("/Ser_48270_Update"),
                            folder.filePath(QStringLiteral("Ser_48270_Update"))));

    Configurator configurator(folder.path());
    Updater_Run run;
    configurator.boot->Start_Program = [&](const QString& NomeSW, const QStringList& args,
                                           int) -> Result<Program_End> {
        run.Run(NomeSW, args);
        return Program_End{};
    };
    const QByteArray firmware = Firmware_Bytes();
    ASSERT_TRUE(Put_File(Master_Dir + QStringLiteral("/sim48270.sim"), firmware));
    ASSERT_TRUE(configurator.Open_Configuration(QStringLiteral("Plant \"A\" -1"), 0));

    Device_Sim_Runner sim;
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();

    configurator.Step_3([&] {
        QLineEdit* port = configurator.boot->CB_COM_Port->lineEdit();
        port->selectAll();
        QTest::keyClicks(port, sim.Port_Path());
        QTest::mouseClick(configurator.boot->Btn_Update, Qt::LeftButton);
    });

    EXPECT_TRUE(configurator.Messages().isEmpty()) << configurator.Messages().join('\n').toStdString();
    EXPECT_EQ(configurator.form_type, 0);
    const QString bank = Project_Dir + QStringLiteral("/bin/bank.bin");
    ASSERT_EQ(run.arguments,
              (QStringList{sim.Port_Path(), "FW", "FR", "PW", "PR", Master_Dir + "/sim48270.sim", bank}));
    ASSERT_TRUE(run.ended) << run.lines.join('\n').toStdString();
    EXPECT_EQ(run.Final_Status(), QStringLiteral("INIT: OK | FIRMWARE: OK | PROJECT: OK"));

    const QByteArray image = File_Bytes(bank);
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(sim.Section(1).left(image.size()), image);
    EXPECT_EQ(sim.Section(0).left(firmware.size()), firmware);
}

} // namespace
