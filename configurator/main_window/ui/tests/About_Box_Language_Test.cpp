// The About box in other languages: captions from the text table, values
// right of the longest caption, the box no narrower than its texts.
#include "Clickable_Label.h"
#include "UAbout.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Gives the box German texts, shows it, then shows the same box again with the default texts. The
// captions are taken over when the box is shown, so the table must be filled before show(), and
// the box hidden before the next round. Both rounds end in Expect_Whole(), which looks at the
// finished geometry. The table and the other application state are global, so they are put back
// before and after the test.
class About_Box_Language : public testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Application_State();
        Load_Default_Texts();
        SW_Desc = SW_Desc_Text;
    }
    void TearDown() override
    {
        Reset_Application_State();
        Load_Default_Texts();
    }
    void Expect_Whole(const TFAbout& about)
    {
        for (QWidget* child : about.findChildren<QWidget*>()) {
            if (!child->isHidden()) {
                EXPECT_TRUE(about.rect().contains(child->geometry())) << child->metaObject()->className();
            }
        }
        // Each value is compared with all three captions, not just the one on its own row, so the
        // values form a column that clears the longest caption.
        for (QLabel* value : {about.Label9, about.Label10, about.Label12})
            for (QLabel* caption : {about.Label3, about.Label4, about.Label5})
                EXPECT_LT(caption->geometry().right(), value->x());
        EXPECT_GE(about.Btn_OK->width(), about.Btn_OK->sizeHint().width());
    }
};

TEST_F(About_Box_Language, Takes_Its_Captions_From_The_Text_Table_When_Shown)
{
    TFAbout about;
    const struct
    {
        int Index;
        const char* Text;
    } texts[] = {
        {1160, "\xC3\x9C"
               "ber..."},
        {1161, "Software Plexor "},
        {1162, "Softwarecode : "},
        {1163, "Version :"},
        {1164, "Kennnummer der zugeh\xC3\xB6rigen Dokumentation :"},
        {1165, "Schlie\xC3\x9F"
               "en"},
    };
    for (const auto& t : texts)
        Texts[t.Index] = QString::fromUtf8(t.Text);
    about.show();
    EXPECT_EQ(about.windowTitle(), Texts[1160]);
    EXPECT_EQ(about.Label3->text(), Texts[1162]);
    EXPECT_EQ(about.Label5->text(), Texts[1164]);
    EXPECT_EQ(about.Btn_OK->text(), Texts[1165]);
    EXPECT_EQ(about.Label12->text(), QStringLiteral("MN48270"));
    EXPECT_GT(about.width(), 425);
    Expect_Whole(about);
    about.hide();

    // The box was widened beyond 425 above; with the short texts back it must return to 425 by
    // 148, not keep the German width.
    Load_Default_Texts();
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(about.Label5->text(), QStringLiteral("Document Code :"));
    EXPECT_EQ(about.size(), QSize(425, 148));
    EXPECT_EQ(about.Label9->x(), 232);
    Expect_Whole(about);
}

} // namespace
