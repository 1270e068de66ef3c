// The main window's size: it cannot shrink until controls vanish, its
// controls keep their places when it grows, and step buttons widen for
// captions longer than they are.
#include "Clickable_Label.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UPlexoreFirmWare.h"
#include "Window_Look.h"

#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the main window on an empty temporary folder, resizes it, and compares the controls'
// geometry with numbers based on the smallest size, 694 by 352. Buttons() supplies the seven
// buttons that Expect_Every_Control_Whole() tests for being inside the window and clear of each
// other. The window is destroyed before the global state and texts are reset.
class Main_Window_Size : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Reset_Application_State();
        Window = std::make_unique<TFPlexoreFirmWare>(Folder.path());
    }
    void TearDown() override
    {
        Window.reset();
        Reset_Application_State();
        Load_Default_Texts();
    }

    QList<QWidget*> Buttons() const
    {
        return {Window->Btn_Info, Window->Btn_Opz,     Window->Btn_Close,    Window->Btn_New,
                Window->Btn_Open, Window->Btn_Prm_Gen, Window->Btn_CreateBin};
    }
    void Expect_Every_Control_Whole()
    {
        for (QWidget* control : Buttons() + QList<QWidget*>{Window->L_Corvane, Window->Shape2})
            EXPECT_TRUE(Window->rect().contains(control->geometry())) << control->metaObject()->className();
        const QList<QWidget*> buttons = Buttons();
        // Starting j at i + 1 tests each pair once and never a button against itself: 21 pairs for
        // seven buttons.
        for (int i = 0; i < buttons.size(); ++i)
            for (int j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry())) << i << " and " << j;
    }

    QTemporaryDir Folder;
    std::unique_ptr<TFPlexoreFirmWare> Window;
};

TEST_F(Main_Window_Size, Cannot_Shrink_Until_Controls_Vanish)
{
    Window->show();
    Window->resize(300, 200);
    EXPECT_EQ(Window->size(), QSize(694, 352));
    Expect_Every_Control_Whole();
}

TEST_F(Main_Window_Size, Grown_Window_Keeps_Steps_Left_And_Picture_Buttons_Right)
{
    Window->show();
    // Taken before the window grows, as the starting point for the shift of 306 by 248 expected
    // below.
    const QRect address = Window->L_Corvane->geometry();
    Window->resize(1000, 600);
    ASSERT_EQ(Window->size(), QSize(1000, 600));
    EXPECT_EQ(Window->Btn_New->geometry(), QRect(80, 112, 170, 36));
    EXPECT_EQ(Window->Btn_CreateBin->geometry(), QRect(80, 200, 170, 36));
    EXPECT_EQ(Window->L_Step[2]->pos(), QPoint(16, 216));
    // The right-hand buttons are placed from the right edge: 1000 - 12 - 50 puts Btn_Close at 938.
    // The next two follow in steps of 58, a width of 50 and a gap of 8, at 880 and 822.
    EXPECT_EQ(Window->Btn_Close->geometry(), QRect(1000 - 12 - 50, 8, 50, 50));
    EXPECT_EQ(Window->Btn_Opz->x(), Window->Btn_Close->x() - 58);
    EXPECT_EQ(Window->Btn_Info->x(), Window->Btn_Opz->x() - 58);
    EXPECT_EQ(Window->Shape1->geometry(), QRect(10, 251, 980, 1));
    // The web address keeps its distance from the bottom right corner.
    EXPECT_EQ(Window->L_Corvane->geometry(), address.translated(1000 - 694, 600 - 352));
    Expect_Every_Control_Whole();

    // Going back must give the original places exactly, so no shift may add up over several
    // resizes.
    Window->resize(694, 352);
    EXPECT_EQ(Window->Btn_Close->geometry(), QRect(632, 8, 50, 50));
    EXPECT_EQ(Window->Shape1->geometry(), QRect(10, 251, 674, 1));
}

TEST_F(Main_Window_Size, Long_Step_Captions_Widen_Their_Buttons)
{
    Texts[15] = QStringLiteral("Eine ganz neue Konfiguration anlegen");
    Texts[17] = QStringLiteral("Firmware und Konfiguration des Geräts aktualisieren");
    // The window took its captions when it was built; a changed table entry reaches the buttons
    // only through this call.
    Window->Set_Lang();
    Window->show();
    for (TLbButton* button : {Window->Btn_New, Window->Btn_CreateBin})
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    // Its caption is unchanged, so it keeps its width of 170 but must move right to make room for
    // the wider Btn_New.
    EXPECT_EQ(Window->Btn_Open->width(), 170);
    EXPECT_GT(Window->Btn_Open->x(), Window->Btn_New->geometry().right());
    Window->resize(300, 200);
    Expect_Every_Control_Whole();
}

} // namespace
