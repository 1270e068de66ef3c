#pragma once
// The two steps every picture takes: let the window finish laying itself
// out and painting, then write what it shows.
#include <QApplication>
#include <QPixmap>
#include <QThread>
#include <cstdio>

// Events for about 200 ms: queued layouts, fonts and repaints are done.
inline void Settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

inline bool Save(const QPixmap& picture, const QString& file)
{
    if (picture.save(file))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}
