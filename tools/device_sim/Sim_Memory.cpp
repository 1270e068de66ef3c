/*
 * Holds the bytes of the simulated device's two memory sections and maps device addresses onto
 * them. Both sections start out filled with one value, and Load may overwrite the beginning of
 * either. Address lookups go through Section_Of, and Dump writes each section to a file of its
 * own.
 */
#include "Sim_Memory.h"

#include "Write_File_Atomic.h"

#include <QFile>

Sim_Memory::Sim_Memory(uint8_t fill)
{
    for (int s = 0; s < 2; ++s)
        bytes_[s].assign(Sections[s].last - Sections[s].first + 1, fill);
}

Result<> Sim_Memory::Load(int section, const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray data = file.readAll();
    // Checked before the copy, so a file that is too large changes nothing; a shorter one leaves
    // the fill value after its end.
    if (static_cast<size_t>(data.size()) > bytes_[section].size())
        return Fail(QStringLiteral("%1 is larger than section %2").arg(file.fileName()).arg(section));
    std::copy(data.begin(), data.end(), bytes_[section].begin());
    return {};
}

int Sim_Memory::Section_Of(uint32_t address) const
{
    for (int s = 0; s < 2; ++s)
        if (address >= Sections[s].first && address <= Sections[s].last)
            return s;
    return -1;
}

bool Sim_Memory::Holds(uint32_t address, uint32_t length) const
{
    const int s = Section_Of(address);
    // Section ends are inclusive: 2 bytes starting at last - 1 fit, 3 do not.
    return s >= 0 && length > 0 && address + length - 1 <= Sections[s].last;
}

uint8_t* Sim_Memory::At(uint32_t address)
{
    // The address must lie in a section, as -1 is no index.
    const int s = Section_Of(address);
    return bytes_[s].data() + (address - Sections[s].first);
}

Result<> Sim_Memory::Dump(const std::string& dir) const
{
    for (int s = 0; s < 2; ++s) {
        const QString path = QString::fromStdString(dir) + "/section" + QString::number(s) + ".bin";
        const auto* data = reinterpret_cast<const char*>(bytes_[s].data());
        const Result<> written =
            Write_File_Atomic(path, QByteArray(data, static_cast<qsizetype>(bytes_[s].size())));
        if (!written)
            return written;
    }
    return {};
}
