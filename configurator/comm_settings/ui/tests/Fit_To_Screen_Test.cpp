// Windows within the free area of the screen. The dialog cases run on a
// 1280 x 1024 screen at scale 1.5 (853 x 683 free, set by the test's
// environment), where the dialog's usual 700 pixels do not fit.
#include "Fit_To_Screen.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Collapsible_Panel_Group.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UParGen.h"
#include "Window_Look.h"

// Lets GoogleTest print a rectangle in a failed comparison, for example 10,383 400x300. It stands
// outside the unnamed namespace because it is found through the namespace of QRect, the global
// one.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

// One placement: Frame goes in with the free area and the smallest size allowed, and Expected
// comes out. Label ends up in the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct Area_Case
{
    const char* Label;
    QRect Frame;
    QRect Available;
    QSize Minimum;
    QRect Expected;
};

// A default Minimum is an invalid QSize and sets no limit. Off the bottom, y becomes 683 - 300 =
// 383; on the second screen, x becomes 1280 + 1024 - 300 = 2004. A minimum larger than the area
// wins over it, and the frame then starts at the area's top left corner.
const Area_Case Area_Cases[] = {
    {"fits_and_stays", {100, 50, 400, 300}, {0, 0, 1280, 1024}, {}, {100, 50, 400, 300}},
    {"too_tall_shrinks_to_area", {200, 0, 460, 1050}, {0, 0, 853, 683}, {}, {200, 0, 460, 683}},
    {"off_the_bottom_moves_up", {10, 600, 400, 300}, {0, 0, 853, 683}, {}, {10, 383, 400, 300}},
    {"off_the_left_moves_right", {-50, 10, 400, 300}, {0, 0, 853, 683}, {}, {0, 10, 400, 300}},
    {"area_below_a_top_panel", {0, 0, 400, 700}, {0, 32, 1280, 660}, {}, {0, 32, 400, 660}},
    {"second_screen", {2100, 100, 300, 200}, {1280, 0, 1024, 768}, {}, {2004, 100, 300, 200}},
    {"minimum_larger_than_area", {300, 300, 700, 400}, {0, 0, 600, 300}, {694, 352}, {0, 0, 694, 352}},
};

class Fit_Frame_To_Area_Case : public testing::TestWithParam<Area_Case>
{};

TEST_P(Fit_Frame_To_Area_Case, Places_The_Frame)
{
    const Area_Case& c = GetParam();
    EXPECT_EQ(Fit_Frame_To_Area(c.Frame, c.Available, c.Minimum), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fit_Frame_To_Area_Case, testing::ValuesIn(Area_Cases),
                         [](const auto& info) { return std::string(info.param.Label); });

class Dialog_On_Small_Screen : public testing::Test
{
protected:
    void SetUp() override
    {
        // 1280 / 1.5 and 1024 / 1.5 round to 853 and 683. On another screen the fatal failure
        // skips the test body, which would otherwise use a dialog not yet created.
        ASSERT_EQ(QApplication::primaryScreen()->availableGeometry().size(), QSize(853, 683))
            << "the test's environment sets a 1280 x 1024 screen at scale 1.5";
        Load_Default_Texts();
        Reset_Application_State();
        SW_Code = SW_Code_Text;
        Project_Dir = Dir.path();
        Set_Files();
        Dialog = std::make_unique<TFParGen>();
    }
    void TearDown() override { Reset_Application_State(); }

    QRect Available() const { return Dialog->screen()->availableGeometry(); }
    // The frame includes the title bar. The buttons are checked apart, in screen coordinates, as
    // they could be cut off inside a frame that fits.
    void Expect_Within_Screen()
    {
        EXPECT_TRUE(Available().contains(Dialog->frameGeometry())) << Dialog->frameGeometry().height();
        for (QWidget* button :
             {static_cast<QWidget*>(Dialog->Btn_OK), static_cast<QWidget*>(Dialog->Btn_Cancel)}) {
            const QRect on_screen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(Available().contains(on_screen)) << button->objectName().toStdString();
        }
    }

    QTemporaryDir Dir;
    std::unique_ptr<TFParGen> Dialog;
};

TEST_F(Dialog_On_Small_Screen, Shows_Within_The_Screen_And_Scrolls_Its_Panels)
{
    Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    Expect_Within_Screen();
    EXPECT_LT(Dialog->height(), 700);
    EXPECT_EQ(Dialog->width(), 460);
    // The panels did not shrink: the group scrolls to reach the last one.
    EXPECT_GT(Dialog->CPG->verticalScrollBar()->maximum(), 0);
    // At the end of the scroll range, the last panel's lower edge, converted to viewport
    // coordinates, must not lie below the viewport.
    Dialog->CPG->verticalScrollBar()->setValue(Dialog->CPG->verticalScrollBar()->maximum());
    const int last_bottom =
        Dialog->CP_Ethernet->mapTo(Dialog->CPG->viewport(), QPoint(0, Dialog->CP_Ethernet->height())).y();
    EXPECT_LE(last_bottom, Dialog->CPG->viewport()->height());
}

TEST_F(Dialog_On_Small_Screen, Comes_Back_Within_The_Screen_Where_It_Was_Left_Outside)
{
    Dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
    Dialog->hide();
    Dialog->move(600, 500);
    // With the position above, this reaches to x 1060 and y 1400, beyond 853 x 683. The width fits
    // after a move, but the height has to shrink, and the next show() must do both.
    Dialog->resize(460, 900);
    Dialog->show();
    Expect_Within_Screen();
}

} // namespace
