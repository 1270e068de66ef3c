#pragma once
// Reproducible contents for files and memory sections in tests.
#include <QByteArray>
#include <QRandomGenerator>

// n bytes that are the same for the same seed.
inline QByteArray Random_Bytes(int n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(n, 0);
    for (auto& c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}
