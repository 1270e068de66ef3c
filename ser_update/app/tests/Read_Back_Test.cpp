// Read-back names for a fixed clock, their exclusive reservation, and the
// comparison of a read-back with its source.
#include "Compare_Files.h"
#include "Read_Back_Names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how read-back files are named, reserved and compared. The naming tests pass in this one
// fixed time, so the stamp is known in advance: 2024 03 05, 09 07 02 and 045 milliseconds. The
// reservation tests create real files in temporary folders, and the comparison tests write a
// source and a read-back there and look at the verdict, its message and which of the two files
// remains.
const QDateTime Fixed_Clock(QDate(2024, 3, 5), QTime(9, 7, 2, 45));

// Each part zero-padded: without padding 11 January 1:01 and 1 November
// 11:01 would give the same digits.
TEST(Read_Back_Names, Time_Stamp_Zero_Padded)
{
    EXPECT_EQ(Read_Back_Stamp(Fixed_Clock), "20240305090702045");
    EXPECT_EQ(Read_Back_Stamp(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58, 999))), "20251231235958999");
    EXPECT_NE(Read_Back_Stamp(QDateTime(QDate(2024, 1, 11), QTime(1, 1, 1, 1))),
              Read_Back_Stamp(QDateTime(QDate(2024, 11, 1), QTime(11, 1, 1, 1))));
}

TEST(Read_Back_Names, Firmware_And_Project_Stems)
{
    // The firmware stem keeps only the folder of its source and replaces the file name; the
    // project stem keeps the full name, extension included, and appends to it.
    EXPECT_EQ(Firm_Read_Back_Stem("/Upd/sim48270.sim", Fixed_Clock), "/Upd/USB20240305090702045");
    EXPECT_EQ(Firm_Read_Back_Stem("sim48270.sim", Fixed_Clock), "USB20240305090702045");
    EXPECT_EQ(Proj_Read_Back_Stem("/P/bin/bank.bin", Fixed_Clock), "/P/bin/bank.binParGen_20240305090702045");
}

// Many runs with the same stem in one folder (the same millisecond) each
// get a file of their own, created empty, none replacing another's.
TEST(Read_Back_Names, Reserved_Files_Never_Collide)
{
    QTemporaryDir dir;
    const QString stem = Firm_Read_Back_Stem(dir.filePath("sim48270.sim"), Fixed_Clock);
    QSet<QString> names;
    for (int i = 0; i < 64; ++i) {
        const Result<QString> name = Reserve_Read_Back_File(stem);
        ASSERT_TRUE(name.Is_Ok()) << name.Error_Message().toStdString();
        EXPECT_TRUE(name.Value().startsWith(stem + "-")) << name.Value().toStdString();
        EXPECT_TRUE(name.Value().endsWith(".b79"));
        EXPECT_EQ(QFileInfo(name.Value()).size(), 0);
        names.insert(name.Value());
    }
    // The set shows that no name came twice; the folder listing after it shows that the files
    // behind the names all exist side by side.
    EXPECT_EQ(names.size(), 64);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.b79"}, QDir::Files).size(), 64);
}

TEST(Read_Back_Names, Reservation_In_A_Missing_Folder_Says_Where)
{
    QTemporaryDir dir;
    // The folder "gone" is not created, so the reservation has to fail, and its message names the
    // folder rather than the stem.
    const Result<QString> name = Reserve_Read_Back_File(dir.filePath("gone/USB20240305090702045"));
    ASSERT_FALSE(name.Is_Ok());
    EXPECT_TRUE(name.Error_Message().startsWith("cannot create a read-back file in " + dir.filePath("gone")))
        << name.Error_Message().toStdString();
}

// Returns the path so that a call can stand where a name is needed. Opening with WriteOnly empties
// an existing file, so a later table row inherits nothing from an earlier one, and the data is
// flushed when f is destroyed on return.
QString Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

// Neighbouring bytes differ and the values repeat only after 256 bytes. Offset 250 holds (250 * 7
// + 3) & 0xFF = 217, so the 0 put there by the table is a real difference.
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
    QString failure;      // empty when equal
};

TEST(Compare_Files, Table)
{
    const QByteArray src300 = Pattern(300);
    // 300 source bytes and 84 of filling make 384, three blocks of 128. The flipped byte at 299 is
    // the last that counts.
    QByteArray flipped_last = src300 + QByteArray(84, '\xFF');
    flipped_last[299] = char(flipped_last[299] ^ 0x80);
    QByteArray flipped_in_second_piece = src300;
    flipped_in_second_piece[250] = 0;
    const Compare_Case cases[] = {
        {"surplus_ignored", 300, src300 + QByteArray(84, '\xFF'), {}},
        {"exact_size", 300, src300, {}},
        {"last_byte_differs", 300, flipped_last, "the device holds a different byte at offset 299"},
        {"differs_in_second_piece", 300, flipped_in_second_piece,
         "the device holds a different byte at offset 250"},
        {"read_back_ends_early", 300, src300.left(299), "the read-back ends after 299 of 300 bytes"},
        {"empty_read_back", 300, QByteArray(), "the read-back ends after 0 of 300 bytes"},
        {"whole_firmware", 131072, Pattern(131072), {}},
    };
    QTemporaryDir dir;
    for (const Compare_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = Write(dir.filePath("src.bin"), Pattern(c.source_size));
        const QString back = Write(dir.filePath("back.b79"), c.read_back);
        const Result<> same = Compare_Files(src, back);
        EXPECT_EQ(same.Is_Ok(), c.failure.isEmpty());
        EXPECT_EQ(same.Error_Message(), c.failure);
        // The read-back is gone after equal and unequal results alike, while the source stays.
        EXPECT_FALSE(QFile::exists(back));
        EXPECT_TRUE(QFile::exists(src));
    }
}

TEST(Compare_Files, Missing_Source_Is_Unequal_And_Read_Back_Still_Deleted)
{
    QTemporaryDir dir;
    const QString back = Write(dir.filePath("back.b79"), Pattern(128));
    const Result<> no_source = Compare_Files(dir.filePath("missing.bin"), back);
    EXPECT_FALSE(no_source.Is_Ok());
    // Only the path before the colon is pinned, not the wording of the cause.
    EXPECT_TRUE(no_source.Error_Message().startsWith(dir.filePath("missing.bin") + ": "));
    EXPECT_FALSE(QFile::exists(back));
    const QString src = Write(dir.filePath("src.bin"), Pattern(10));
    const Result<> no_read_back = Compare_Files(src, dir.filePath("missing.b79"));
    EXPECT_FALSE(no_read_back.Is_Ok());
    EXPECT_TRUE(no_read_back.Error_Message().startsWith(dir.filePath("missing.b79") + ": "));
}

} // namespace
