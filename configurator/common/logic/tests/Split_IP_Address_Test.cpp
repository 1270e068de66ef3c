/*
 * Checks how an address text is cut into four octet texts and judged valid or not. Each row of one
 * table gives the text, the verdict and what the four outputs hold afterwards, and a single
 * parameterised test runs every row. The outputs are compared for refused addresses too, since the
 * pieces cut before the refusal are part of the expected behaviour.
 */
#include "Split_IP_Address.h"

#include <gtest/gtest.h>

namespace {

// Preset in the outputs, so that one never written can be told from one set to an empty text, as
// in "192..2.5".
const QString Untouched = QStringLiteral("untouched");

struct Split_Case
{
    const char* Name;
    QString Address;
    bool Valid;
    // What each octet text holds afterwards; Untouched where the cut never
    // reached it.
    QString IP1, IP2, IP3, IP4;
};

// The first three dots do the cutting. "192.168.2" has only two, so the "2" is never stored, while
// "1.2.3.4.5" leaves "4.5" as the last piece, which is no number. 4294967296 is 2 to the power of
// 32 and would wrap to a valid 0 in 32 bits.
const Split_Case Split_Cases[] = {
    {"plain", "192.168.2.205", true, "192", "168", "2", "205"},
    {"lowest_and_highest", "0.255.0.255", true, "0", "255", "0", "255"},
    {"leading_zeros_are_decimal", "010.001.000.099", true, "010", "001", "000", "099"},
    {"blanks_around_numbers_and_dots", "  192 . 168 .2 .   205  ", true, "192", "168", "2", "205"},
    {"tabs_and_line_end", "\t10.0.0.1\r\n", true, "10", "0", "0", "1"},
    {"sign_is_part_of_a_number", "1.2.3.+5", true, "1", "2", "3", "+5"},
    {"empty_text", "", false, Untouched, Untouched, Untouched, Untouched},
    {"only_blanks", "   ", false, Untouched, Untouched, Untouched, Untouched},
    {"no_dot", "192168", false, Untouched, Untouched, Untouched, Untouched},
    {"two_dots", "192.168.2", false, "192", "168", Untouched, Untouched},
    {"five_numbers", "1.2.3.4.5", false, "1", "2", "3", "4.5"},
    {"octet_256", "192.168.2.256", false, "192", "168", "2", "256"},
    {"negative_octet", "192.-1.2.5", false, "192", "-1", "2", "5"},
    {"empty_octet", "192..2.5", false, "192", "", "2", "5"},
    {"trailing_dot", "1.2.3.", false, "1", "2", "3", ""},
    {"letters", "192.168.a.5", false, "192", "168", "a", "5"},
    {"hex_is_not_decimal", "192.168.0x10.5", false, "192", "168", "0x10", "5"},
    {"blank_inside_a_number", "1 2.3.4.5", false, "1 2", "3", "4", "5"},
    {"past_integer_range", "4294967296.1.1.1", false, "4294967296", "1", "1", "1"},
    {"lone_sign", "1.2.3.-", false, "1", "2", "3", "-"},
};

class Split_IP_Address_Test : public ::testing::TestWithParam<Split_Case>
{};

TEST_P(Split_IP_Address_Test, Cuts_And_Judges)
{
    const Split_Case& c = GetParam();
    QString ip1 = Untouched, ip2 = Untouched, ip3 = Untouched, ip4 = Untouched;
    EXPECT_EQ(Split_IP_Address(c.Address, ip1, ip2, ip3, ip4), c.Valid);
    EXPECT_EQ(ip1, c.IP1);
    EXPECT_EQ(ip2, c.IP2);
    EXPECT_EQ(ip3, c.IP3);
    EXPECT_EQ(ip4, c.IP4);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which binds the Name column.
INSTANTIATE_TEST_SUITE_P(Cases, Split_IP_Address_Test, ::testing::ValuesIn(Split_Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
