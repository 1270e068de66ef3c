// The window: its three layouts chosen by the command line, the status
// lines and progress bar as the sequence drives them, the reason shown
// for a port that cannot be used, and the exit status it ends with.
#include "Recording_Messages.h"
#include "Sequence_Fixture.h"
#include "UUpdate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Adds a message recorder to the sequence fixture. The form keeps a plain pointer to Messages, so
// each test declares its Window_Run before the TFUpdate; the form is then destroyed first and the
// pointer stays valid for the form's whole life.
struct Window_Run : Sequence_Run
{
    Recording_Messages Messages;

    QStringList Errors() const { return Messages.Texts_Of(Recording_Messages::Entry::Error); }

    // Starts from the fixture's fake sequence services and swaps in the recorder. Because Messages
    // is not null, the form does not create its own message boxes, and no test here has to deal
    // with a modal box.
    Update_Services Window_Services()
    {
        Update_Services s;
        s.Sequence = Services();
        s.Messages = &Messages;
        return s;
    }
};

// Needs a form in the automatic layout, since Sequence() is null in the others. The start timer
// and the sequence's signals need a running event loop, which the tests lack, so the loop is
// pumped here. A failed ASSERT returns from this helper alone; the calling test goes on with its
// own checks.
void Run_To_The_End(TFUpdate& form)
{
    QElapsedTimer guard;
    guard.start();
    // The 30 second guard turns a sequence that hangs into a failed check instead of a test run
    // that does not return.
    while (!form.Sequence()->Has_Ended() && guard.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(form.Sequence()->Has_Ended());
}

// Reads the palette role that the form sets when it paints a status line or a note, so the result
// is the colour chosen in code, not a sampled pixel.
QColor Text_Colour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Without arguments the form builds no sequence and starts no timer, so the test needs no device
// activity and can check everything after one pass of the event loop.
TEST(Update_Window, No_Arguments_Shows_The_Service_Layout)
{
    Window_Run run;
    TFUpdate form({}, run.Window_Services());
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), "ZE48270 Serial Update");
    EXPECT_EQ(form.size(), QSize(442, 237));
    // isVisible is true only when the parent window is shown too, which is why the form is shown
    // before this check.
    EXPECT_TRUE(form.Panel_Button->isVisible());
    EXPECT_FALSE(form.Panel_Auto->isVisible());
    EXPECT_EQ(form.Panel_Button->palette().color(QPalette::Window), QColor(255, 255, 0));
    EXPECT_FALSE(form.T_Avvio_Auto.isActive());
    EXPECT_EQ(form.Sequence(), nullptr);
    EXPECT_FALSE(form.End_Requested());
    EXPECT_EQ(run.Device.Worker_Count, 0);
    EXPECT_TRUE(run.Messages.Seen.empty());
    EXPECT_EQ(form.Exit_Code(), Exit_OK);
}

// Two ways to ask for no write: a port with nothing after it, and a full set of operands that
// requests reads alone. Both must end in the same message with exit status 0.
TEST(Update_Window, No_Write_Requested_Shows_The_Message_And_Ends)
{
    const QStringList cases[] = {
        {"/dev/ttyS0"},
        {"/dev/ttyS0", "NO", "FR", "NO", "PR", "f", "p"},
    };
    for (const QStringList& args : cases) {
        Window_Run run;
        TFUpdate form(args, run.Window_Services());
        // The constructor has already chosen the layout and reported the message, so neither
        // show() nor the event loop is needed before these checks.
        EXPECT_TRUE(form.End_Requested());
        EXPECT_EQ(run.Errors(), QStringList{"Error!!! No update must do into device."});
        EXPECT_EQ(run.Messages.Seen.size(), 1u);
        EXPECT_EQ(form.Exit_Code(), Exit_OK);
        // The same text must also reach the line printer, for a script that sees no window.
        EXPECT_EQ(run.Lines, QStringList{"Error!!! No update must do into device."});
        EXPECT_EQ(run.Device.Worker_Count, 0);
        EXPECT_FALSE(form.T_Avvio_Auto.isActive());
    }
}

// Follows one run from the untouched window to the exit status. The firmware file exists and the
// project file is deliberately not created, so one run shows a stage that succeeds, a stage that
// fails, and a window that reports both.
TEST(Update_Window, Automatic_Layout_Runs_The_Sequence_Once)
{
    Window_Run run;
    run.Put("fw.sim", Test_Pattern(200));
    TFUpdate form({"/dev/ttyFAKE0", "FW", "FR", "PW", "NO", run.Path("fw.sim"), run.Path("bank.bin")},
                  run.Window_Services());
    form.show();
    EXPECT_EQ(form.size(), QSize(402, 162));
    EXPECT_TRUE(form.Panel_Auto->isVisible());
    EXPECT_FALSE(form.Panel_Button->isVisible());
    EXPECT_EQ(form.L_Init_Caption->text(), "INIT :");
    EXPECT_EQ(form.L_Firm_Caption->text(), "FIRMWARE :");
    EXPECT_EQ(form.L_Proj_Caption->text(), "PROJECT :");
    EXPECT_EQ(form.L_Version->text(), "Ver. 1.101");
    EXPECT_EQ(form.GPB->value(), 0);
    EXPECT_EQ(form.GPB->maximum(), 100);
    // The constructor starts this timer, not show(). It fires once after 300 ms, and until then no
    // worker may exist.
    EXPECT_TRUE(form.T_Avvio_Auto.isActive());
    EXPECT_TRUE(form.T_Avvio_Auto.isSingleShot());
    EXPECT_EQ(form.T_Avvio_Auto.interval(), 300);
    ASSERT_NE(form.Sequence(), nullptr);
    EXPECT_EQ(form.Sequence()->T_Auto.interval(), 100);
    EXPECT_EQ(run.Device.Worker_Count, 0) << "the worker waits for the start timer";

    Run_To_The_End(form);
    EXPECT_EQ(run.Device.Worker_Count, 1);
    EXPECT_EQ(form.LInit->text(), "OK");
    EXPECT_EQ(form.LFirm->text(), "OK");
    // bank.bin was never put in the folder. The project stage fails by itself and leaves the
    // firmware result at OK, yet the exit status below becomes that of a failed stage.
    EXPECT_EQ(form.LProj->text(), "File Project not found");
    EXPECT_EQ(Text_Colour(form.LInit), QColor(0, 255, 0));
    EXPECT_EQ(Text_Colour(form.LFirm), QColor(0, 255, 0));
    EXPECT_EQ(Text_Colour(form.LProj), QColor(255, 0, 0));
    EXPECT_TRUE(form.LInit->font().bold());
    EXPECT_TRUE(form.isVisible()) << "the window stays until the user closes it";
    // The missing file is named below the status lines, its path whole.
    EXPECT_EQ(form.L_Reason->text(), "The project file is not there:");
    EXPECT_TRUE(form.L_Hint->isVisible());
    // The hint is set as HTML, so the expected path is escaped in the same way before it is
    // searched for; a path with an ampersand would not match otherwise.
    EXPECT_TRUE(
        form.L_Hint->text().contains(QFileInfo(run.Path("bank.bin")).absoluteFilePath().toHtmlEscaped()));
    EXPECT_TRUE(form.rect().contains(form.GPB->geometry()));
    EXPECT_EQ(form.Exit_Code(), Exit_Stage_Error);
}

// A missing firmware file: the status line keeps its text, and the path
// and where the file comes from stand below it; the window widens rather
// than break the path.
TEST(Update_Window, Missing_Firmware_Names_The_Path)
{
    Window_Run run;
    // Sixty wide letters make the path longer than the normal 402 pixel window can show on one
    // line, which forces the widening checked below.
    const QString folder = run.Path(QString(60, QChar('m')) + "/MASTER");
    TFUpdate form({"/dev/ttyFAKE0", "FW", "NO", "PW", "NO", folder + "/sim48270.sim", run.Path("bank.bin")},
                  run.Window_Services());
    form.show();
    Run_To_The_End(form);
    EXPECT_EQ(form.LFirm->text(), "File Firmware not found");
    EXPECT_EQ(form.L_Reason->text(), "The firmware file is not there:");
    EXPECT_TRUE(form.L_Hint->text().contains(folder + "/sim48270.sim")) << form.L_Hint->text().toStdString();
    EXPECT_TRUE(form.L_Hint->text().contains("device maker"));
    // The window must be at least as wide as the path drawn in the hint's own font, otherwise the
    // path would be broken or cut.
    EXPECT_GE(form.width(), form.L_Hint->fontMetrics().horizontalAdvance(folder + "/sim48270.sim"));
    EXPECT_TRUE(form.rect().contains(form.L_Hint->geometry()));
    EXPECT_GT(form.GPB->y(), form.L_Hint->geometry().bottom());
}

// A port problem: the reason and the hint on their own lines below the
// status lines, whole and readable, the progress bar below them, and the
// stages no longer waiting.
TEST(Update_Window, Port_Problem_Shows_Reason_And_Hint)
{
    Window_Run run;
    // The fake port refuses to open with EACCES. The reason text, the dialout advice and the exit
    // status checked below all follow from that one errno.
    run.Device.Open_Result = 0;
    run.Device.Open_Errno = EACCES;
    TFUpdate form({"/dev/ttyFAKE0", "FW", "FR", "PW", "PR", "f", "p"}, run.Window_Services());
    form.show();
    Run_To_The_End(form);
    EXPECT_EQ(form.LInit->text(), "Device Not Found");
    // Both stages were requested but cannot run without a port, so their lines must leave the
    // waiting state.
    EXPECT_EQ(form.LFirm->text(), "Not Used");
    EXPECT_EQ(form.LProj->text(), "Not Used");
    ASSERT_TRUE(form.L_Reason->isVisible());
    ASSERT_TRUE(form.L_Hint->isVisible());
    EXPECT_EQ(form.L_Reason->text(), "Permission denied on /dev/ttyFAKE0.");
    EXPECT_TRUE(form.L_Hint->text().contains("sudo usermod -aG dialout $USER"));
    EXPECT_EQ(Text_Colour(form.L_Reason), QColor(255, 0, 0));
    // QRect::bottom() is the last row inside the rectangle. The project line starts at 80 and is
    // 16 high, so its bottom is 95, and the reason placed at 100 passes.
    EXPECT_GE(form.L_Reason->y(), form.LProj->geometry().bottom());
    EXPECT_GE(form.L_Hint->y(), form.L_Reason->geometry().bottom());
    // heightForWidth gives the height the wrapped text needs at the label's present width; a
    // smaller label would cut off the last lines.
    EXPECT_GE(form.L_Hint->height(), form.L_Hint->heightForWidth(form.L_Hint->width()));
    EXPECT_GT(form.GPB->y(), form.L_Hint->geometry().bottom());
    EXPECT_TRUE(form.rect().contains(form.GPB->geometry()));
    EXPECT_TRUE(form.Panel_Auto->geometry().contains(form.GPB->geometry()));
    // This advice's command fits the normal width, so the window may grow in height but not in
    // width.
    EXPECT_EQ(form.width(), 402);
    EXPECT_EQ(form.Exit_Code(), Exit_Port_Permission);
    EXPECT_TRUE(run.Messages.Seen.empty()) << "the reason is in the window, not in a box";
}

// Ending by signal: after the run, its own status; before or during it,
// 128 + the signal, and a running sequence stops.
TEST(Update_Window, End_By_Signal)
{
    // A project write alone, run to its end: the signal arrives too late to change anything, and
    // the run's own status is returned.
    Window_Run done;
    done.Put("bank.bin", Test_Pattern(300));
    TFUpdate finished({"/dev/ttyFAKE0", "NO", "NO", "PW", "NO", "f", done.Path("bank.bin")},
                      done.Window_Services());
    Run_To_The_End(finished);
    EXPECT_EQ(finished.End_By_Signal(15), Exit_OK);

    Window_Run early;
    // The event loop is not run for this form, so its start timer is still pending when the signal
    // comes. The sequence exists but has not ended, which gives 128 + 15 = 143.
    TFUpdate not_started({"/dev/ttyFAKE0", "FW", "NO", "NO", "NO", "f", "p"}, early.Window_Services());
    EXPECT_EQ(not_started.End_By_Signal(15), 128 + 15);
    EXPECT_FALSE(not_started.T_Avvio_Auto.isActive()) << "the run must not start any more";

    Window_Run service;
    TFUpdate idle({}, service.Window_Services());
    // The service layout has no update to interrupt, so the signal number does not enter the exit
    // status.
    EXPECT_EQ(idle.End_By_Signal(15), Exit_OK);
}

// Calls Show_Status directly with chosen codes, so texts and colours are checked without bringing
// a device into those states. The second call shows that a repaint replaces the earlier colour, as
// the first line goes from red back to black.
TEST(Update_Window, Show_Status_Colours_Each_Line)
{
    Window_Run run;
    TFUpdate form({"/dev/ttyFAKE0", "FW", "NO", "PW", "NO", "f", "p"}, run.Window_Services());
    form.Show_Status(2, 3, 4);
    EXPECT_EQ(form.LInit->text(), "Device Not Found");
    EXPECT_EQ(form.LFirm->text(), "Write in Progress...");
    EXPECT_EQ(form.LProj->text(), "Read in Progress...");
    EXPECT_EQ(Text_Colour(form.LInit), QColor(255, 0, 0));
    EXPECT_EQ(Text_Colour(form.LFirm), QColor(0, 128, 0));
    EXPECT_EQ(Text_Colour(form.LProj), QColor(0, 0, 255));
    form.Show_Status(0, 0, 6);
    EXPECT_EQ(Text_Colour(form.LInit), QColor(0, 0, 0));
    EXPECT_EQ(Text_Colour(form.LFirm), QColor(128, 128, 128));
    EXPECT_EQ(form.LProj->text(), "Error After Read");
}

} // namespace
