/*
 * Simulates a device's memory transfers without a thread or a port. A write or read job moves its
 * data at once, then Begin sets the address range and state that stato steps through, one 128-byte
 * block per poll. A new job is refused until polling has brought State back to 0.
 */
#include "Fake_Worker.h"

#include <QFile>

void Fake_Worker::Start(const QString& com_port)
{
    Started = true;
    Dev.Started_Port = com_port;
}

void Fake_Worker::Begin(int state, uint8_t section, int32_t bytes, bool fail)
{
    First = Section_First[section];
    // Last is inclusive: 300 bytes in section 0 run from 0x4000 to 0x412B.
    Last = First + uint32_t(bytes) - 1;
    Index = First;
    Failed = false;
    Will_Fail = fail;
    State = state;
}

Job_Start Fake_Worker::write_mem_prg(const QString& filename, uint8_t section, int32_t& dim)
{
    if (State != 0)
        return Job_Busy;
    if (Dev.Write_Result != Job_Started)
        return static_cast<Job_Start>(Dev.Write_Result);
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return Job_File_Error;
    const QByteArray data = file.readAll();
    if (data.size() > Section_Size[section])
        return Job_Does_Not_Fit;
    dim = int32_t(data.size());
    Dev.Jobs << QStringLiteral("write %1 %2").arg(section).arg(dim);
    if (!Dev.Fail_Writes && !Dev.Silent && !Dev.Late) {
        QByteArray& mem = Dev.Memory[section];
        mem = data;
        // Pads to whole blocks: 300 bytes gain 84 zeros, making 384. The outer remainder keeps an
        // exact multiple from gaining an extra block.
        mem.append(QByteArray((128 - data.size() % 128) % 128, '\0'));
        if (Dev.Corrupt_Section == section && Dev.Corrupt_Offset < mem.size())
            mem[Dev.Corrupt_Offset] = char(mem[Dev.Corrupt_Offset] ^ 0x01);
    }
    // A failing write still starts and leaves Memory untouched; the failure shows only at the
    // first poll.
    Begin(6, section, dim, Dev.Fail_Writes || Dev.Silent || Dev.Late);
    return Job_Started;
}

Job_Start Fake_Worker::read_mem_prg(const QString& filename, uint8_t section, int32_t dim)
{
    if (State != 0)
        return Job_Busy;
    if (Dev.Read_Result != Job_Started)
        return static_cast<Job_Start>(Dev.Read_Result);
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Job_File_Error;
    const int bytes = dim == 0 ? Section_Size[section] : dim;
    const int blocks = (bytes + 127) / 128;
    QByteArray data = Dev.Memory[section].left(blocks * 128);
    // Stored data shorter than the requested blocks is filled up with 0xFF.
    data.append(QByteArray(blocks * 128 - data.size(), '\xFF'));
    file.write(Dev.Fail_Reads ? data.left(128) : data);
    Dev.Jobs << QStringLiteral("read %1 %2 %3").arg(section).arg(dim).arg(filename);
    Begin(5, section, bytes, Dev.Fail_Reads);
    return Job_Started;
}

int Fake_Worker::stato() const
{
    if (State == 0)
        return 0;
    if (!Dev.Silent)
        Index += 128;
    // A 300-byte job ends on the third poll, when Index reaches First + 384.
    if (Index > Last || Will_Fail) {
        Failed = Will_Fail;
        State = 0;
    }
    return State;
}

QString Fake_Worker::Job_Error() const
{
    if (!Failed)
        return QString();
    return Dev.Late ? QStringLiteral(
               "the device acknowledged after 11.5 s, later than the 11 s the protocol allows")
                    : QStringLiteral("device silent");
}
