// The job file as LanFlash reads it: which elements count, and damaged
// files that must neither stall nor be taken for a job.
#include "LanFlash_Job_File.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts file and address into the XML unescaped, so a test can pass nested elements in them as well
// as plain text. Port and read-back are the same for each operation built here.
QByteArray Operation(const QByteArray& file, const QByteArray& address)
{
    return "<Operation><Ope_Port>2008</Ope_Port><Ope_FileName>" + file + "</Ope_FileName><Ope_Start_Address>"
           + address + "</Ope_Start_Address><Ope_Read_Back>1</Ope_Read_Back></Operation>";
}

// Goes through a real file, because the reader takes a path. The file is closed first, so that
// buffered bytes are on disk before it is read.
Result<LanFlash_Job> Read(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("LanFlash.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    return Read_LanFlash_Job(path);
}

} // namespace

TEST(LanFlash_Job_File, Values_Operations_And_What_Surrounds_Them)
{
    QTemporaryDir dir;
    // Well-formed, but 100000 levels deep: a reader that recursed once per level could run out of
    // stack. It stands once among the job's own elements and once inside an address.
    const QByteArray deep = QByteArray("<n>").repeated(100000) + QByteArray("</n>").repeated(100000);
    const Result<LanFlash_Job> read =
        Read(dir, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- edited -->\n"
                  "<LanFlash>\n  <Title>  Update  </Title><Title>Second</Title>"
                  "<IP_Address_Dev>10.0.0.<b>7</b></IP_Address_Dev>"
                      + deep + "<Operation>" + Operation("/stray", "0x1") + "</Operation><Operations>\n  "
                      + Operation(" /m/Sim48270K.sim ", "0x8000") + "<Other/>"
                      + Operation("/p/bin/bankK1.bin", " 0x07000" + deep) + "</Operations><Operations>"
                      + Operation("/later", "0x2") + "</Operations></LanFlash>");
    ASSERT_TRUE(read.Is_Ok()) << read.Error_Message().toStdString();
    const LanFlash_Job& job = read.Value();
    EXPECT_EQ(job.Title, QStringLiteral("Update"));            // the first of a name, trimmed
    EXPECT_EQ(job.IP_Address_Dev, QStringLiteral("10.0.0.7")); // all text inside
    // An element that is absent leaves its text empty and is no error.
    EXPECT_TRUE(job.Version.isEmpty());
    // Left out are the stray operation before the list and the one in the second Operations
    // element.
    ASSERT_EQ(job.Operations.size(), 2); // every Operation of the first Operations
    EXPECT_EQ(job.Operations[0].File_Name, QStringLiteral(" /m/Sim48270K.sim ")); // as written
    EXPECT_EQ(job.Operations[0].Start_Address_Text, QStringLiteral("0x8000"));
    EXPECT_TRUE(job.Operations[0].Read_Back);
    // The blank in front is trimmed, and the empty nested elements add no text.
    EXPECT_EQ(job.Operations[1].Start_Address_Text, QStringLiteral("0x07000"));
}

TEST(LanFlash_Job_File, Damaged_Files_Fail_Naming_The_File_And_The_Place)
{
    QTemporaryDir dir;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        const char* Place;
    } cases[] = {
        {"cut off", "<LanFlash><Version>1000</Version>\n<Operations>", "(line 2, column "},
        {"unclosed nesting 100000 levels deep", "<LanFlash>" + QByteArray("<n>").repeated(100000),
         "(line 1, column "},
        {"two roots", "<LanFlash/>\n<LanFlash/>", "(line 2, column "},
    };
    for (const auto& c : cases) {
        const Result<LanFlash_Job> read = Read(dir, c.Bytes);
        ASSERT_FALSE(read.Is_Ok()) << c.Name;
        // Each damage is reported with the same opening, which holds the full path of the file.
        const QString& message = read.Error_Message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("the job file %1 is not well-formed XML: ")
                                           .arg(dir.filePath(QStringLiteral("LanFlash.xml")))))
            << c.Name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.Place))) << c.Name << ": " << message.toStdString();
    }
}
