/*
 * Checks that a Result holds a value or an error message, and what its accessors give in either
 * state.
 */
#include "Result.h"

#include <gtest/gtest.h>

namespace {

// Both returns convert to the Result by themselves: 8 gives the value 4, 7 the message "7 is odd".
Result<int> Half(int n)
{
    if (n % 2 != 0)
        return Fail(QStringLiteral("%1 is odd").arg(n));
    return n / 2;
}

} // namespace

TEST(Result, Carries_Either_The_Value_Or_The_Message)
{
    const Result<int> ok = Half(8);
    ASSERT_TRUE(ok.Is_Ok());
    EXPECT_EQ(ok.Value(), 4);
    EXPECT_TRUE(ok.Error_Message().isEmpty());

    const Result<int> odd = Half(7);
    EXPECT_FALSE(odd);
    EXPECT_EQ(odd.Error_Message(), QStringLiteral("7 is odd"));
    EXPECT_EQ(odd.Value_Or(-1), -1);

    // Without a value type, a default-made Result stands for success.
    const Result<> done;
    EXPECT_TRUE(done.Is_Ok());
    const Result<> failed = Fail(QStringLiteral("no"));
    EXPECT_FALSE(failed.Is_Ok());
    EXPECT_EQ(failed.Error_Message(), QStringLiteral("no"));
}
