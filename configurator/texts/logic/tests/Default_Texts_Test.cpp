// The built-in table: its size, its blanks and texts whose exact
// spelling (trailing blanks, doubled marks) windows rely on.
#include "Print_QString.h"
#include "UComon.h"
#include "ULanguage.h"

#include <gtest/gtest.h>

// Starts from a one-entry list and a zero count, so the test fails if loading appends to Texts or
// leaves Texts_Count alone.
TEST(Default_Texts, Fill_All_1200_Entries_And_Replace_Old_Ones)
{
    Texts = QStringList{QStringLiteral("left over")};
    Texts_Count = 0;
    Load_Default_Texts();
    // Stops the test on a wrong size, as reading an entry of an empty list below would be out of
    // range.
    ASSERT_EQ(Texts.size(), 1200);
    EXPECT_EQ(Texts_Count, 1200);
    EXPECT_EQ(Texts[0], QStringLiteral("Begin"));
}

TEST(Default_Texts, Unlisted_Indices_Hold_One_Blank)
{
    Load_Default_Texts();
    // The indices lie at the edges of the gaps: 60 follows the block 0-59, and 99 comes just
    // before 100-110.
    for (int index :
         {60, 99, 111, 199, 208, 299, 322, 399, 525, 999, 1038, 1099, 1106, 1119, 1137, 1179, 1186, 1199})
        EXPECT_EQ(Texts[index], QStringLiteral(" ")) << index;
    // Counts the entries that are not a single blank, so a text lost or added anywhere shows up
    // even if its index is not checked above. The blocks named below add up to 270 + 48 = 318.
    int listed = 0;
    for (const QString& text : Texts)
        listed += text != QStringLiteral(" ");
    // 0-59, 100-110, 200-207, 300-321, 400-524, 1000-1037, 1100-1105,
    // and our own 1120-1136, 1140-1141, 1150-1157, 1160-1165, 1170-1178 and 1180-1185
    EXPECT_EQ(listed, 318);
}

// The comparison is exact, so the blank that ends entry 9 or 304 counts. Entries such as 316 to
// 318 are pieces of one sentence, and without their blanks the words put between them would run
// together.
TEST(Default_Texts, Exact_Texts_With_Their_Blanks)
{
    Load_Default_Texts();
    const struct
    {
        int Index;
        const char* Text;
    } cases[] = {
        {9, "None Configuration Opened "},
        {10, "Use Step1 to open or create new configuration"},
        {11, "Opened Configuration of the Converter : "},
        {18, "Error! Project not Valid"},
        {59, "Set Sentences for NMEA 0183"},
        {105, "Error! Name project is not valid"},
        {106, "Error! Name project is not valid because directory already exists"},
        {107, "Error! Name Project is not valid"},
        {202, "List of Avaliable Configurations"},
        {304, "Selected Language : "},
        {305, "Page "},
        {306, " / "},
        {316, "Do you want to change the Language from "},
        {317, " to "},
        {318, "?"},
        {401, "Set Communication Setting"},
        {492, "Error RS485 1 - Slave!! Only with None Parity is possible to select the 2 Stop Bits"},
        {518, "Are you sure to cancel the ID Device %s?"},
        {524, "RS485 2 - Slave"},
        {1000, "Update Device by Serial"},
        {1036, "Device Not Found!"},
        {1037, "Error!!! Check the Ip Address"},
        {1105, "File already exists. Do you want to overwrite?"},
        {1150, "Without Ethernet Port"},
        {1151, "With Ethernet Port (1xRS232, 2xRS485)"},
        {1155, "ODD"},
        {1157, "2 Stop Bits"},
        {1160, "About..."},
        {1161, "Software Plexor "},
        {1162, "Software Code : "},
    };
    // A mismatch does not end the loop, so one run reports each wrong entry by its index.
    for (const auto& c : cases)
        EXPECT_EQ(Texts[c.Index], QString::fromLatin1(c.Text)) << c.Index;
}
