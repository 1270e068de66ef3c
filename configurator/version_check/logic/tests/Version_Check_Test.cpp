// The version numbers and the reading of the server's reply.
#include "Version_Check.h"

#include <gtest/gtest.h>

namespace {

// A text and the number expected from it: the digits at places one, three, four and five form one
// decimal number, so "2.100" gives 2100. Where no version can be read, -1 is expected.
struct Conv_Case
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* Name;
    const char* Text;
    int Expected;
};

class Conv_Version_Test : public testing::TestWithParam<Conv_Case>
{};

TEST_P(Conv_Version_Test, Reads_Characters_One_Three_Four_Five)
{
    EXPECT_EQ(Conv_Version(QString::fromUtf8(GetParam().Text)), GetParam().Expected);
}

// "VER. 0.000" must give 0, which is a version that was read, not the -1 of a failure. "2-100"
// still gives 2100 because the second place is skipped whatever stands there, while "VER. 2.10"
// has no fifth character and gives -1.
INSTANTIATE_TEST_SUITE_P(Cases, Conv_Version_Test,
                         testing::Values(Conv_Case{"Own", "2.100", 2100},
                                         Conv_Case{"Reply", "VER. 2.101", 2101},
                                         Conv_Case{"No_Version", "VER. 0.000", 0},
                                         Conv_Case{"Blanks_Around", "VER.   2.101  ", 2101},
                                         Conv_Case{"Rest_After_Version", "VER. 2.101 beta", 2101},
                                         Conv_Case{"Second_Character_Not_Checked", "2-100", 2100},
                                         Conv_Case{"Four_Characters", "VER. 2.10", -1},
                                         Conv_Case{"Letters", "VER. 2.1a1", -1},
                                         Conv_Case{"Sign", "VER. -.100", -1}, Conv_Case{"Empty", "", -1},
                                         Conv_Case{"Only_Blank", " ", -1}),
                         [](const testing::TestParamInfo<Conv_Case>& info) { return info.param.Name; });

struct Reply_Case
{
    const char* Name;
    const char* Reply;
    bool Newer;
};

class Reply_Test : public testing::TestWithParam<Reply_Case>
{};

// Each reply is judged twice, first against an explicit 2.100 and then by Check_Version, which is
// given no version to compare with. The table expects 2.101 to be newer and 2.100 not to be, so
// both expectations hold together only while Check_Version compares with 2.100 as well.
TEST_P(Reply_Test, Newer_Only_For_A_Higher_Published_Version)
{
    const QString reply = QString::fromUtf8(GetParam().Reply);
    EXPECT_EQ(Reply_Is_Newer(reply, QStringLiteral("2.100")), GetParam().Newer);
    // Check_Version reads the reply of its query the same way.
    EXPECT_EQ(Check_Version([reply] { return reply; }), GetParam().Newer);
}

// A reply that holds no readable version, such as the HTML page, the short "VER. 2.1" or the empty
// text, must count as not newer, so a server error never announces an update.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reply_Test,
    testing::Values(Reply_Case{"Last_Digit_Higher", "VER. 2.101", true},
                    Reply_Case{"Major_Higher", "VER. 3.000", true},
                    Reply_Case{"Line_End_After_Version", "VER. 2.101\r\n", true},
                    Reply_Case{"Small_Letters_Newer", "ver. 2.101", true},
                    Reply_Case{"Own_Version", "VER. 2.100", false}, Reply_Case{"Older", "VER. 1.999", false},
                    Reply_Case{"None_Published_Small_Letters", "ver. 0.000", false},
                    Reply_Case{"None_Published_With_Blanks", "  VER. 0.000 \r\n", false},
                    Reply_Case{"Html_Error_Page",
                               "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
                               "<body><h1>Internal Server Error</h1></body></html>",
                               false},
                    Reply_Case{"Short_After_Blank", "VER. 2.1", false}, Reply_Case{"Empty", "", false}),
    [](const testing::TestParamInfo<Reply_Case>& info) { return info.param.Name; });

TEST(Check_Version, Without_A_Query_Is_False)
{
    EXPECT_FALSE(Check_Version(Version_Query()));
}

// The first base URL ends in a slash and the second does not; both results must have exactly one
// slash between host and path.
TEST(Version_Urls, Query_And_Download_Page_On_The_Base_Url)
{
    EXPECT_EQ(Version_Query_Url(QStringLiteral("http://host.example/"), QStringLiteral("ZE48270")),
              QStringLiteral("http://host.example/home/download/GetversionSW.asp?nomesw=ZE48270"));
    EXPECT_EQ(Download_Page_Url(QStringLiteral("http://host.example")).toString(),
              QStringLiteral("http://host.example/Home/download/download.asp#HD48270"));
    // The macro must expand to a string literal, because QStringLiteral accepts nothing else.
    EXPECT_EQ(Maker_Web_Host(), QStringLiteral(PLEXOR_WEB_HOST_EXPECTED));
}

} // namespace
