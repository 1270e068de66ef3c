// Every status code with its text and colour, and the printed line.
#include "Status_Codes.h"

#include <gtest/gtest.h>

namespace {

using namespace Status_Colours;

// Checks the text and colour given for each status code and the report line joined from three of
// them. A row holds one code with its expected look; the firmware and project stages share a
// table, while INIT has its own numbering and uses firm_text alone.
struct Look_Case
{
    int code;
    const char* firm_text;
    const char* proj_text;
    Status_Colour colour;
};

TEST(Status_Codes, Stage_Lines)
{
    // 8 and -1 lie outside the known codes 0 to 7: they read "Error" as 5 does, but in gray
    // instead of red.
    const Look_Case cases[] = {
        {0, "Not Used", "Not Used", Gray},
        {1, "Waiting...", "Waiting...", Black},
        {2, "OK", "OK", Lime},
        {3, "Write in Progress...", "Write in Progress...", Green},
        {4, "Read in Progress...", "Read in Progress...", Blue},
        {5, "Error", "Error", Red},
        {6, "Error After Read", "Error After Read", Red},
        {7, "File Firmware not found", "File Project not found", Red},
        {8, "Error", "Error", Gray},
        {-1, "Error", "Error", Gray},
    };
    for (const Look_Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Firm_Status(c.code).Text, c.firm_text);
        EXPECT_EQ(Proj_Status(c.code).Text, c.proj_text);
        EXPECT_EQ(Firm_Status(c.code).Colour, c.colour);
        EXPECT_EQ(Proj_Status(c.code).Colour, c.colour);
    }
}

TEST(Status_Codes, Init_Line)
{
    // proj_text may be null here because the loop below does not read it. Code 3 is already
    // unknown to INIT.
    const Look_Case cases[] = {
        {0, "Waiting...", nullptr, Black},
        {1, "OK", nullptr, Lime},
        {2, "Device Not Found", nullptr, Red},
        {3, "Error", nullptr, Gray},
    };
    for (const Look_Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Init_Status(c.code).Text, c.firm_text);
        EXPECT_EQ(Init_Status(c.code).Colour, c.colour);
    }
    EXPECT_EQ(Lime, (Status_Colour{0, 255, 0}));
    EXPECT_EQ(Green, (Status_Colour{0, 128, 0}));
}

TEST(Status_Codes, Report_Line)
{
    // The same number means different things by position: 1 is "OK" for INIT but "Waiting..." for
    // a stage.
    EXPECT_EQ(Status_Report_Line(1, 3, 0), "INIT: OK | FIRMWARE: Write in Progress... | PROJECT: Not Used");
    EXPECT_EQ(Status_Report_Line(2, 1, 1),
              "INIT: Device Not Found | FIRMWARE: Waiting... | PROJECT: Waiting...");
}

} // namespace
