/*
 * Keeps one byte vector per section of Memory_Map and translates device addresses into positions
 * in them. Every byte starts as the fill value, Load() lays a file over the start of a section,
 * and Dump() writes the sections out in order, stopping at the first failure.
 */
#include "Sim_Memory.h"

#include "Write_File_Atomic.h"

#include <QFile>

Sim_Memory::Sim_Memory(uint8_t fill)
{
    for (int s = 0; s < Memory_Map::Section_Count; ++s)
        Bytes[s].assign(Memory_Map::Sections[s].Size(), fill);
}

Result<> Sim_Memory::Load(int section, const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray data = file.readAll();
    if (static_cast<size_t>(data.size()) > Bytes[section].size())
        return Fail(QStringLiteral("%1 is larger than section %2").arg(file.fileName()).arg(section));
    // A shorter file leaves the rest of the section as it was.
    std::copy(data.begin(), data.end(), Bytes[section].begin());
    return {};
}

int Sim_Memory::Section_Of(uint32_t address) const
{
    for (int s = 0; s < Memory_Map::Section_Count; ++s)
        if (address >= Memory_Map::Sections[s].First && address <= Memory_Map::Sections[s].Last)
            return s;
    return -1;
}

bool Sim_Memory::Holds(uint32_t address, uint32_t length) const
{
    const int s = Section_Of(address);
    return s >= 0 && Memory_Map::Sections[s].Holds(address, length);
}

uint8_t* Sim_Memory::At(uint32_t address)
{
    // Section_Of() gives -1 outside the sections, which must not reach the index below, so check
    // Holds() first.
    const int s = Section_Of(address);
    return Bytes[s].data() + (address - Memory_Map::Sections[s].First);
}

Result<> Sim_Memory::Dump(const std::string& dir) const
{
    for (int s = 0; s < Memory_Map::Section_Count; ++s) {
        const QString path = QString::fromStdString(dir) + "/section" + QString::number(s) + ".bin";
        const auto* data = reinterpret_cast<const char*>(Bytes[s].data());
        const Result<> written =
            Write_File_Atomic(path, QByteArray(data, static_cast<qsizetype>(Bytes[s].size())));
        if (!written)
            return written;
    }
    return {};
}
