// The wait for a started updater, as the main window runs it: the update
// dialog keeps painting and shows what is going on, the cursor is busy,
// and the user's clicks wait until the updater has ended. The updater is
// a small script in the portable folder that ends when the test lets it.
#include "Main_Window_With_Dialogs.h"
#include "Recording_Messages.h"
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
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

namespace {

// Counts the paint events a widget receives.
class Paint_Counter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

class Update_Wait : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Reset_Application_State();
        window = std::make_unique<TFPlexoreFirmWare>(folder.path());
        boot = Attach_Dialogs(*window);
        window->Messages = &recorder;
        boot->Messages = &recorder;
        boot->Com_Ports = [] { return QStringList{QStringLiteral("ttyS0")}; };
        Project_Name = QStringLiteral("Plant A");
        Project_Dir = Projects_Dir + QStringLiteral("/Plant A");
        Set_Files();
        // The maker's firmware in place, so that an update goes ahead.
        QFile firmware(Master_Dir + QStringLiteral("/sim48270.sim"));
        ASSERT_TRUE(firmware.open(QIODevice::WriteOnly) && firmware.write(QByteArray(100, 'f')) == 100);
    }

    void TearDown() override
    {
        window.reset();
        Reset_Application_State();
    }

    // The serial updater of the portable folder: a script.
    void Write_Updater(const QByteArray& script)
    {
        QFile file(Exe_Dir + QStringLiteral("/Ser_48270_Update"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString Go_File() const { return folder.filePath(QStringLiteral("go")); }

    // Runs `step` from the event loop until it returns true, then lets
    // the updater end.
    void While_Waiting(const std::function<bool()>& step)
    {
        QTimer::singleShot(0, boot, [this, step] {
            if (!step()) {
                While_Waiting(step);
                return;
            }
            QFile go(Go_File());
            go.open(QIODevice::WriteOnly);
        });
    }

    void Show_Serial()
    {
        boot->Form_Type = 0;
        boot->show();
        QApplication::setActiveWindow(boot);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(boot));
    }

    QTemporaryDir folder;
    std::unique_ptr<TFPlexoreFirmWare> window;
    TFBoot* boot = nullptr;
    Recording_Messages recorder;
};

TEST_F(Update_Wait, Keeps_Painting_Shows_What_Is_Going_On_And_Takes_No_Input)
{
    // Ends once the test has seen what it needs, whatever the time that
    // takes, and on its own after a minute should the test never let it.
    Write_Updater("i=0\nwhile [ ! -e \"" + Go_File().toUtf8()
                  + "\" ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n");
    window->Start_Program_Wait_Ms = 60000;
    Show_Serial();
    Paint_Counter counter;
    boot->installEventFilter(&counter);
    int cancels = 0;
    QObject::connect(boot->Btn_Cancel, &QPushButton::clicked, [&cancels] { ++cancels; });

    QString status;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    int paints_at_start = -1;
    bool click_sent = false;
    While_Waiting([&] {
        if (paints_at_start < 0) {
            status = boot->L_Update_Status->isVisible() ? boot->L_Update_Status->text() : QString();
            if (const QCursor* busy = QApplication::overrideCursor())
                cursor = busy->shape();
            paints_at_start = counter.Paints;
            boot->update();
            // A click on Cancel as the window system delivers it: queued,
            // as a real click would be.
            const QPoint at = boot->Btn_Cancel->mapTo(boot, boot->Btn_Cancel->rect().center());
            QWindow* handle = boot->windowHandle();
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                handle, at, boot->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                handle, at, boot->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
            click_sent = true;
            return false;
        }
        // Done once the dialog has painted again during the wait.
        return counter.Paints > paints_at_start;
    });
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);

    EXPECT_TRUE(click_sent);
    EXPECT_EQ(status, QStringLiteral("Updating through /dev/ttyS0..."));
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_GT(counter.Paints, paints_at_start) << "the dialog painted while the updater ran";
    EXPECT_EQ(cancels, 0) << "the click was taken while the updater ran";
    EXPECT_TRUE(boot->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boot->L_Update_Status->isHidden()) << "an updater that ended well leaves no line";
    EXPECT_EQ(boot->size(), QSize(449, 232));
    EXPECT_TRUE(recorder.Seen.empty());

    // The click was held, not lost: it arrives once the wait is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(boot->isVisible());
}

TEST_F(Update_Wait, A_Failed_Updater_Is_Named_With_What_It_Printed_Last)
{
    Write_Updater("echo 'INIT: Device Not Found | FIRMWARE: Not Used | PROJECT: Not Used'\n"
                  "echo 'error: cannot open /dev/ttyS0: Permission denied (the group dialout may open it)'\n"
                  "echo 'sequence ended'\n"
                  "echo 'This plugin does not support propagateSizeHints()' >&2\n"
                  "exit 4\n");
    Show_Serial();
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    EXPECT_TRUE(boot->L_Update_Status->isVisible());
    // What it printed last, then the permission hint of the configurator's own.
    EXPECT_TRUE(boot->L_Update_Status->text().startsWith(
        QStringLiteral("Ser_48270_Update failed: no permission to open the serial port.<br>"
                       "It reported: cannot open /dev/ttyS0: Permission denied (the group dialout may "
                       "open it)<p")))
        << boot->L_Update_Status->text().toStdString();
    EXPECT_GT(boot->height(), 232);
    EXPECT_TRUE(recorder.Seen.empty());
}

} // namespace
