// LanFlash's window keeps every outcome line whole.
#include "ULanFlash.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

TEST(LanFlash_Window, Long_Outcomes_Widen_The_Window)
{
    TFLanFlash window;
    window.show();
    window.Show_Job(QStringLiteral("Corvane - ZE48270 Ethernet Update"),
                    {QStringLiteral("1 Sim48270K.sim -> 0x8000"), QStringLiteral("2 bankK1.bin -> 0x07000")});
    QApplication::processEvents();
    window.Show_Outcome(0, true,
                        QStringLiteral("100000 bytes written at 0x08000 and verified, a line well past "
                                       "the width the window opened with"));
    window.Show_Outcome(1, false, QStringLiteral("not run: an earlier operation failed"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    for (const QLabel* line : window.findChildren<QLabel*>())
        EXPECT_GE(line->width(), line->sizeHint().width()) << line->text().toStdString();
}
