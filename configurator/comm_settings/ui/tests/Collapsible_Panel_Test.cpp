// The collapsible panel group: stacking in order, folding and unfolding,
// hidden panels taking no room.
#include "Collapsible_Panel_Group.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three stacked panels of 100, 60 and 80 pixels in one group. Each expected y is the sum of the
// heights of the shown panels above, so a change in one panel is checked through the places of
// those below it.
class Collapsible_Panel_Test : public ::testing::Test
{
protected:
    Collapsible_Panel_Group Group;
    Collapsible_Panel* A = nullptr;
    Collapsible_Panel* B = nullptr;
    Collapsible_Panel* C = nullptr;

    void SetUp() override
    {
        Group.resize(300, 200);
        A = Group.Add_Panel();
        B = Group.Add_Panel();
        C = Group.Add_Panel();
        A->Set_Full_Height(100);
        B->Set_Full_Height(60);
        C->Set_Full_Height(80);
        Group.show();
    }
};

TEST_F(Collapsible_Panel_Test, Stacks_Shown_Panels_In_The_Given_Order)
{
    Group.Set_Order({C, A, B});
    // C takes 0 to 79, so A begins at 80 and B at 80 + 100 = 180.
    EXPECT_EQ(C->y(), 0);
    EXPECT_EQ(A->y(), 80);
    EXPECT_EQ(B->y(), 180);
    EXPECT_EQ(B->height(), 60);

    A->hide();
    EXPECT_EQ(B->y(), 80);
    A->show();
    EXPECT_EQ(B->y(), 180);
}

TEST_F(Collapsible_Panel_Test, Clicking_The_Header_Folds_And_Unfolds_The_Panel)
{
    const QPoint header(20, Collapsible_Panel::Header_Height / 2);
    // The same point finds the child within the panel and is clicked within that child, which
    // agrees for a child starting at the panel's top left corner.
    QTest::mouseClick(A->childAt(header), Qt::LeftButton, {}, header);
    EXPECT_FALSE(A->Is_Expanded());
    EXPECT_EQ(A->height(), Collapsible_Panel::Header_Height);
    EXPECT_FALSE(A->Body()->isVisible());
    EXPECT_EQ(B->y(), Collapsible_Panel::Header_Height);
    EXPECT_EQ(C->y(), Collapsible_Panel::Header_Height + 60);

    QTest::mouseClick(A->childAt(header), Qt::LeftButton, {}, header);
    EXPECT_TRUE(A->Is_Expanded());
    EXPECT_TRUE(A->Body()->isVisible());
    EXPECT_EQ(B->y(), 100);
}

TEST_F(Collapsible_Panel_Test, A_Folded_Panel_Keeps_Its_Full_Height_For_Unfolding)
{
    A->Set_Expanded(false);
    // Set while folded, the new height must not open the panel; it counts only after unfolding.
    A->Set_Full_Height(150);
    EXPECT_EQ(A->height(), Collapsible_Panel::Header_Height);
    A->Set_Expanded(true);
    EXPECT_EQ(A->height(), 150);
    EXPECT_EQ(B->y(), 150);
}

} // namespace
