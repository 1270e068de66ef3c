// Read-back names for a fixed clock, and the comparison of a read-back
// with its source.
#include "Compare_Files.h"
#include "Read_Back_Names.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime Fixed_Clock(QDate(2024, 3, 5), QTime(9, 7, 2, 45));

TEST(Read_Back_Names, Time_Stamp_Without_Leading_Zeros)
{
    EXPECT_EQ(Read_Back_Stamp(Fixed_Clock), "20243597245");
    EXPECT_EQ(Read_Back_Stamp(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58, 999))), "20251231235958999");
}

TEST(Read_Back_Names, Firmware_And_Project)
{
    EXPECT_EQ(Firm_Read_Back_Name("/Upd/sim48270.sim", Fixed_Clock), "/Upd/USB20243597245.b79");
    EXPECT_EQ(Firm_Read_Back_Name("sim48270.sim", Fixed_Clock), "USB20243597245.b79");
    EXPECT_EQ(Proj_Read_Back_Name("/P/bin/bank.bin", Fixed_Clock), "/P/bin/bank.binParGen_20243597245.b79");
}

QString Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

struct Compare_Case
{
    const char* name;
    int source_size;
    QByteArray read_back; // built from the source pattern
    bool equal;
};

TEST(Compare_Files, Table)
{
    const QByteArray src300 = Pattern(300);
    QByteArray flipped_last = src300 + QByteArray(84, '\xFF');
    flipped_last[299] = char(flipped_last[299] ^ 0x80);
    QByteArray flipped_in_second_piece = src300;
    flipped_in_second_piece[250] = 0;
    const Compare_Case cases[] = {
        {"surplus_ignored", 300, src300 + QByteArray(84, '\xFF'), true},
        {"exact_size", 300, src300, true},
        {"last_byte_differs", 300, flipped_last, false},
        {"differs_in_second_piece", 300, flipped_in_second_piece, false},
        {"read_back_ends_early", 300, src300.left(299), false},
        {"empty_read_back", 300, QByteArray(), false},
        {"whole_firmware", 131072, Pattern(131072), true},
    };
    QTemporaryDir dir;
    for (const Compare_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = Write(dir.filePath("src.bin"), Pattern(c.source_size));
        const QString back = Write(dir.filePath("back.b79"), c.read_back);
        EXPECT_EQ(Compare_Files(src, back), c.equal);
        EXPECT_FALSE(QFile::exists(back));
        EXPECT_TRUE(QFile::exists(src));
    }
}

TEST(Compare_Files, Missing_Source_Is_Unequal_And_Read_Back_Still_Deleted)
{
    QTemporaryDir dir;
    const QString back = Write(dir.filePath("back.b79"), Pattern(128));
    EXPECT_FALSE(Compare_Files(dir.filePath("missing.bin"), back));
    EXPECT_FALSE(QFile::exists(back));
    const QString src = Write(dir.filePath("src.bin"), Pattern(10));
    EXPECT_FALSE(Compare_Files(src, dir.filePath("missing.b79")));
}

} // namespace
