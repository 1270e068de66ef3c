#pragma once
// Runs the update sequence against a fake device in a temporary folder,
// recording what it prints and how long it pauses.
#include "Fake_Worker.h"
#include "Simulated_Wait.h"
#include "Update_Sequence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline QByteArray Test_Pattern(int size, int seed = 0)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

// A simulated wait that notes the length of every timed wait: the fixed
// pauses (a job is waited for without a limit).
class Recording_Wait : public Simulated_Wait
{
public:
    explicit Recording_Wait(QList<int>& pauses) : Simulated_Wait(User_Input::Taken), Pauses(pauses) {}

    bool Until(const std::function<bool()>& done, qint64 limit_ms) override
    {
        if (limit_ms >= 0)
            Pauses << int(limit_ms);
        return Simulated_Wait::Until(done, limit_ms);
    }

private:
    QList<int>& Pauses;
};

inline const QDateTime Test_Clock(QDate(2024, 3, 5), QTime(9, 7, 2, 45));

struct Sequence_Run
{
    QTemporaryDir Dir;
    Fake_Device Device;
    QStringList Lines;
    QStringList Details;
    QList<int> Pauses;
    Recording_Wait Wait{Pauses};
    QList<int> Progress;
    Update_Exit_Code Exit_Code = Exit_OK;

    QString Path(const QString& name) const { return Dir.filePath(name); }

    QString Put(const QString& name, const QByteArray& data)
    {
        QFile f(Path(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return Path(name);
    }

    Sequence_Services Services()
    {
        Sequence_Services s;
        s.Make_Worker = [this] { return std::make_unique<Fake_Worker>(Device); };
        s.Clock = [] { return Test_Clock; };
        s.Wait = &Wait;
        s.Print_Line = [this](const QString& line) { Lines << line; };
        s.Print_Detail = [this](const QString& line) { Details << line; };
        return s;
    }

    // Runs the sequence for the flags (argument 2 to 5) over the files
    // fw.sim and bank.bin of the folder; returns INIT, FIRMWARE, PROJECT.
    std::array<int, 3> Run(const QStringList& flags)
    {
        QStringList args{QStringLiteral("/dev/ttyFAKE0")};
        args << flags << Path("fw.sim") << Path("bank.bin");
        Update_Sequence seq(Parse_Command_Line(args), Services());
        // The fake worker moves one block a tick: ticks far shorter than the
        // product's 100 ms (checked by the window's tests) keep a whole
        // section's job to a fraction of a second; the values seen per tick
        // stay the same.
        seq.T_Auto.setInterval(1);
        QObject::connect(&seq, &Update_Sequence::Progress_Changed, [this](int p) { Progress << p; });
        seq.Auto_Update();
        Exit_Code = seq.Exit_Code();
        return {seq.Init_Code(), seq.Firm_Code(), seq.Proj_Code()};
    }

    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files, QDir::Name); }
};
