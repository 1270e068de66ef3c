#include "Sim_Memory.h"

#include <QFile>
#include <QSaveFile>

Sim_Memory::Sim_Memory(uint8_t fill)
{
    for (int s = 0; s < 2; ++s)
        bytes_[s].assign(Sections[s].last - Sections[s].first + 1, fill);
}

bool Sim_Memory::Load(int section, const std::string& path, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path;
        return false;
    }
    const QByteArray data = file.readAll();
    if (static_cast<size_t>(data.size()) > bytes_[section].size()) {
        error = path + " is larger than section " + std::to_string(section);
        return false;
    }
    std::copy(data.begin(), data.end(), bytes_[section].begin());
    return true;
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
    return s >= 0 && length > 0 && address + length - 1 <= Sections[s].last;
}

uint8_t* Sim_Memory::At(uint32_t address)
{
    const int s = Section_Of(address);
    return bytes_[s].data() + (address - Sections[s].first);
}

bool Sim_Memory::Dump(const std::string& dir, std::string& error) const
{
    for (int s = 0; s < 2; ++s) {
        const QString path = QString::fromStdString(dir) + "/section" + QString::number(s) + ".bin";
        QSaveFile file(path);
        const auto* data = reinterpret_cast<const char*>(bytes_[s].data());
        const qint64 size = static_cast<qint64>(bytes_[s].size());
        if (!file.open(QIODevice::WriteOnly) || file.write(data, size) != size || !file.commit()) {
            error = "cannot write " + path.toStdString();
            return false;
        }
    }
    return true;
}
