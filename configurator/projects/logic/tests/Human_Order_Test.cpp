// The order of names in the open configuration list.
#include "Human_Order.h"
#include "Print_QString.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Order_Case
{
    const char* First; // sorts before Second
    const char* Second;
};

// Each pair: the first sorts strictly before the second, and not the reverse.
const Order_Case Order_Cases[] = {
    {"Line 2", "Line 10"},
    {"line 2", "Line 10"},
    {"Line 9", "line 10"},
    {"Tank 2b", "Tank 10a"},
    {"Pump 7 East", "Pump 7 West"},
    {"v1.9", "v1.10"},
    {"alpha", "Beta"},
    {"Beta", "gamma"},
    {"\xC3\x84rger", "Beta"}, // an accented letter sorts with its base letter
    {"apfel", "\xC3\x84rger"},
    {"\xC3\xA9t\xC3\xA9", "Zone"},
    {"Line", "Line 1"},                                // a beginning before the longer name
    {"99999999999999999999", "100000000000000000000"}, // beyond any integer type
    {"Pump", "pump"},                                  // alike but for case: a fixed order
    {"Line 02", "Line 2"},                             // alike but for leading zeros
    {"Line 2", "Line 003"},
    {"", "a"},
};

class Human_Order_Pair : public testing::TestWithParam<Order_Case>
{};

TEST_P(Human_Order_Pair, First_Sorts_Before_Second)
{
    const QString first = QString::fromUtf8(GetParam().First);
    const QString second = QString::fromUtf8(GetParam().Second);
    EXPECT_TRUE(Human_Less(first, second)) << GetParam().First << " < " << GetParam().Second;
    EXPECT_FALSE(Human_Less(second, first));
    EXPECT_FALSE(Human_Less(first, first));
}

INSTANTIATE_TEST_SUITE_P(Pairs, Human_Order_Pair, testing::ValuesIn(Order_Cases));

TEST(Human_Order, Sorts_A_Folder_Listing_Whatever_Order_It_Came_In)
{
    const QStringList expected = {"Boiler",  "boiler 2", "Boiler 10", "Line 1",     "Line 2", "line 3",
                                  "Line 10", "Line 11",  "Line 100",  "Pump_North", "Zone"};
    QStringList names = expected;
    std::reverse(names.begin(), names.end());
    Sort_In_Human_Order(names);
    EXPECT_EQ(names, expected);
    std::rotate(names.begin(), names.begin() + 4, names.end());
    Sort_In_Human_Order(names);
    EXPECT_EQ(names, expected);
}

} // namespace
