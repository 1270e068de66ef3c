// LanFlash's window: every outcome line whole, and how the program keeps
// or closes it when the job ends.
#include "Eth_Boot_Loader.h"
#include "LanFlash_Exit.h"
#include "LanFlash_Job.h"
#include "LanFlash_Program.h"
#include "ULanFlash.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(LanFlash_Window, Long_Outcomes_Widen_The_Window)
{
    TFLanFlash window;
    window.show();
    window.Show_Job(QStringLiteral("Corvane - ZE48270 Ethernet Update"),
                    {QStringLiteral("1 Sim48270K.sim -> 0x8000"), QStringLiteral("2 bankK1.bin -> 0x07000")});
    // Lays the window out at its opening width first, so that the long outcome has to widen a
    // window already on screen.
    QApplication::processEvents();
    window.Show_Outcome(0, true,
                        QStringLiteral("100000 bytes written at 0x08000 and verified, a line well past "
                                       "the width the window opened with"));
    window.Show_Outcome(1, false, QStringLiteral("not run: an earlier operation failed"));
    // Handling one layout request can post further resize events, so a single pass might measure
    // the labels too early.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    for (const QLabel* line : window.findChildren<QLabel*>())
        EXPECT_GE(line->width(), line->sizeHint().width()) << line->text().toStdString();
    // The outcome lines themselves are whole: seen at once, or by scrolling
    // sideways where the screen is too narrow for them (this one is 800 px).
    const QTreeView* list = window.LB_Operations;
    // What can be reached sideways is the viewport plus the scroll range: a 900 px line in a 760
    // px viewport needs a scroll maximum of at least 140.
    const QFontMetrics metrics = list->fontMetrics();
    for (int row = 0; row < window.Operations().rowCount(); ++row)
        EXPECT_GE(list->viewport()->width() + list->horizontalScrollBar()->maximum(),
                  metrics.horizontalAdvance(window.Operations().Text(row)))
            << window.Operations().Text(row).toStdString();
    // Widening has its limit at the screen; the frame geometry counts the window's borders too.
    EXPECT_LE(window.frameGeometry().width(), window.screen()->availableGeometry().width());
    EXPECT_EQ(window.Operations().Text(1),
              QStringLiteral("2 bankK1.bin -> 0x07000: FAILED, not run: an earlier operation failed"));
}

TEST(LanFlash_Window, A_Long_Job_Scrolls_To_The_Running_Operation)
{
    TFLanFlash window;
    window.show();
    QStringList labels;
    for (int i = 0; i < 500; ++i)
        labels << QStringLiteral("%1 bankK1.bin -> 0x07000").arg(i + 1);
    window.Show_Job(QStringLiteral("Job"), labels);
    QApplication::processEvents();
    // Whole rows only: the integer division drops a row that is partly cut off.
    const int rows_seen =
        window.LB_Operations->viewport()->height() / window.LB_Operations->sizeHintForRow(0);
    EXPECT_EQ(rows_seen, TFLanFlash::Visible_Rows);
    // Row 400 counts from 0 and carries the label 401; it lies far below the rows seen at first.
    window.Show_Running(400);
    QApplication::processEvents();
    const QRect running = window.LB_Operations->visualRect(window.Operations().index(400));
    // contains asks for the whole row inside the viewport, not just an edge of it.
    EXPECT_TRUE(window.LB_Operations->viewport()->rect().contains(running));
    EXPECT_EQ(window.Operations().State_Of(400), Outcome_List_Model::State::Running);
}

namespace {

// The program in this process, against a simulated device, with what it
// printed kept.
struct Program_Fixture
{
    QTemporaryDir dir;
    Eth_Boot_Loader device;
    QStringList errors;

    // The device is bound and started here, so a test can pass its Boot_Port to Job straight away.
    Program_Fixture()
    {
        QString error;
        EXPECT_TRUE(device.Bind(QStringLiteral("127.0.0.1"), 0, &error));
        device.Start();
        QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/p/bin"));
        for (const char* name : {"PROJECTS/p/bin/bankK1.bin", "PROJECTS/p/bin/bankK2.bin"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(512, char(0x33)));
        }
    }
    ~Program_Fixture() { device.Stop(); }

    // The configuration-only job, aimed at port.
    QString Job(uint16_t port)
    {
        LanFlash_Job_Input in;
        in.ip_address = QStringLiteral("127.0.0.1");
        in.operation = 2;
        in.master_dir = dir.filePath(QStringLiteral("MASTER"));
        in.project_dir = dir.filePath(QStringLiteral("PROJECTS/p"));
        QByteArray bytes = LanFlash_Job_Bytes(in);
        bytes.replace("2008", QByteArray::number(port));
        const QString path = dir.filePath(QStringLiteral("LanFlash.xml"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The error printer captures this, so the fixture has to outlive the program that uses the
    // services; the tests declare it first for that reason. Ordinary lines are dropped.
    Job_Services Services(int reply_timeout_ms = 50)
    {
        Job_Services s = Default_Job_Services();
        s.Timing = {reply_timeout_ms, 8};
        s.Print_Line = [](const QString&) {};
        s.Print_Error = [this](const QString& line) { errors << line; };
        return s;
    }
};

// These tests run no event loop of their own. A close timer of 0 ms fires only when events are
// processed, and the close it triggers may post more, hence several passes.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TEST(LanFlash_Window, A_Success_Closes_Itself_A_Failure_Stays_Until_Closed)
{
    // The last two cases share the missing job and differ only in the failure close time: -1 keeps
    // the window open, 0 closes it.
    struct Case
    {
        const char* name;
        bool job_exists;
        int close_after_failure_ms;
        bool open_after_end;
        LanFlash_Exit exit;
        const char* status_start;
    };
    const Case cases[] = {
        {"success", true, -1, false, LanFlash_Exit::OK, "Update done."},
        {"failure stays open", false, -1, true, LanFlash_Exit::Job_Failed,
         "Update failed: cannot open the job file"},
        {"failure with a close time asked for", false, 0, false, LanFlash_Exit::Job_Failed,
         "Update failed: cannot open the job file"},
    };
    for (const Case& c : cases) {
        Program_Fixture fx;
        LanFlash_Options options;
        options.Job_Path =
            c.job_exists ? fx.Job(fx.device.Boot_Port()) : fx.dir.filePath(QStringLiteral("none.xml"));
        options.Close_After_Ms = 0;
        options.Close_After_Failure_Ms = c.close_after_failure_ms;
        LanFlash_Program program(options, fx.Services());
        program.Window().show();
        // Run is called directly instead of Start, so the job has ended when it returns and only
        // the closing is left for Settle.
        program.Run();
        Settle();
        EXPECT_EQ(program.Window().isVisible(), c.open_after_end) << c.name;
        // Idle in every case: either it was never started, or it is single-shot and has already
        // fired.
        EXPECT_EQ(program.Close_Timer.isActive(), false) << c.name;
        EXPECT_TRUE(program.Window().L_Status->text().startsWith(QLatin1String(c.status_start)))
            << c.name << ": " << program.Window().L_Status->text().toStdString();
        // The status is read after this close, so closing the window once the job has ended must
        // not turn its result into a stopped one.
        program.Window().close(); // the user, where the window stayed
        EXPECT_EQ(program.Exit_Status(), int(c.exit)) << c.name;
        // Error lines are expected exactly when the status is not OK.
        EXPECT_EQ(fx.errors.isEmpty(), c.exit == LanFlash_Exit::OK) << c.name;
    }
}

TEST(LanFlash_Window, Closing_The_Window_During_The_Job_Stops_It)
{
    Program_Fixture fx;
    LanFlash_Options options;
    options.Job_Path = fx.Job(9); // nobody answers: the job would wait for minutes
    // The reply timeout of 60 s keeps the job waiting in its first operation until the window is
    // closed.
    LanFlash_Program program(options, fx.Services(60000));
    program.Window().show();
    // Run returns only when the job has ended, so the close has to come from within it. The zero
    // timer puts the close off until the job waits and events are handled, instead of closing
    // inside the signal that starts the operation.
    QObject::connect(&program.Sequence(), &Job_Sequence::Operation_Started, [&](int op) {
        if (op == 0)
            QTimer::singleShot(0, &program.Window(), &QWidget::close);
    });
    program.Run();
    Settle();
    EXPECT_FALSE(program.Window().isVisible());
    EXPECT_EQ(program.Exit_Status(), int(LanFlash_Exit::Stopped));
    EXPECT_EQ(program.Window().Operations().Text(0),
              QStringLiteral("1 bankK1.bin -> 0x07000: FAILED, stopped before the job ended"));
    // Comparing the whole list shows that the stop is reported once, with no second error from the
    // closing window.
    EXPECT_EQ(fx.errors, QStringList{QStringLiteral("error: stopped before the job ended")});
}
