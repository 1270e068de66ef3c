/*
 * Checks the byte order of 16 and 32 bit values when appended, read and written in place.
 */
#include "Little_Endian.h"

#include <gtest/gtest.h>

TEST(Little_Endian, Least_Significant_Byte_First)
{
    // The leading AA moves the values to the odd offsets 1 and 3, so unaligned places are covered.
    QByteArray bytes("\xAA", 1);
    Append_LE16(bytes, 0x1234);
    Append_LE32(bytes, 0x89ABCDEF);
    EXPECT_EQ(bytes, QByteArray::fromHex("aa3412efcdab89"));
    EXPECT_EQ(Get_LE16(bytes.constData() + 1), 0x1234);
    EXPECT_EQ(Get_LE32(bytes.constData() + 3), 0x89ABCDEFu);

    // Bytes 0 to 5 are overwritten; the last one, 89, has to stay.
    Put_LE32(bytes.data(), 0x01020304);
    Put_LE16(bytes.data() + 4, 0xFFFE);
    EXPECT_EQ(bytes, QByteArray::fromHex("04030201feff89"));
}
