/*
 * Gives the command line tests one call that returns the exit status and both output streams, and
 * a temporary folder to work in. Run_Cli points the context's two writers at a Cli_Result, so a
 * test reads everything once Run_Plexor has returned. Cli_Fixture puts two firmware files into the
 * folder before each test, Project adds configurations on demand, and the folder goes away with
 * the fixture.
 */
#pragma once
// Runs the plexor command line in-process, as a user would call it, with
// the real device sessions, against devices the test starts itself.
#include "Plexor_Cli.h"
#include "Project_Files.h"
#include "Test_Files.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct Cli_Result
{
    int Exit = -1;
    QString Out;
    QString Err;

    QStringList Lines() const { return Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    QJsonObject Summary() const
    {
        // With no output the index is -1, for which value() gives an empty string, so the summary
        // is an empty object.
        return QJsonDocument::fromJson(Lines().value(Lines().size() - 1).toUtf8()).object();
    }
};

inline Cli_Result Run_Cli(const QStringList& args, const QString& exe_dir = {})
{
    Cli_Result result;
    Cli_Context context;
    context.Out = [&result](const QString& text) { result.Out += text; };
    context.Err = [&result](const QString& text) { result.Err += text; };
    context.Data_Dir = exe_dir;
    result.Exit = Run_Plexor(args, context);
    return result;
}

inline QByteArray Pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    // The i >> 8 term keeps 256-byte blocks from repeating: with seed 3, byte 0 is 21 and byte 256
    // is 22.
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

// A portable folder with its MASTER firmware files and configurations.
class Cli_Fixture : public testing::Test
{
protected:
    QTemporaryDir Dir;
    const QByteArray Serial_Firmware = Pattern(1000, 3);
    const QByteArray Ethernet_Firmware = Pattern(1500, 5);

    void SetUp() override
    {
        ASSERT_TRUE(Put_File(Dir.filePath("MASTER/sim48270.sim"), Serial_Firmware));
        ASSERT_TRUE(Put_File(Dir.filePath("MASTER/Sim48270K.sim"), Ethernet_Firmware));
    }

    // A configuration folder holding ParGen.xml of `values`.
    QString Project(const QString& name, const Par_Gen_Values& values)
    {
        const QString dir = Dir.filePath(name);
        QDir().mkpath(dir);
        // EXPECT, because an ASSERT cannot return out of a function that gives back a value.
        EXPECT_TRUE(Save_Par_Gen(dir + "/ParGen.xml", values).Is_Ok());
        return dir;
    }

    static Par_Gen_Values Serial_Values(QStringList ids = {"3", "17"})
    {
        Par_Gen_Values v = Par_Gen_Missing_File_Defaults();
        v.Device_Type_Type = 0;
        v.Port_0_Baud = 4;
        v.Port_0_Devices = ids;
        v.Port_1_Devices = QStringList({"5"});
        return v;
    }

    static QByteArray Bank_Of(const QString& project)
    {
        return Build_Project_Image(project).Value().Bank_Table;
    }
};
