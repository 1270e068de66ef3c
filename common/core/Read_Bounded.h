#pragma once
// Reading a file that comes from outside without trusting it: its size is
// checked before it is read whole, a stream without end (/dev/zero) is cut
// at the limit, and a read that waits (a fifo, a pipe nobody writes) ends
// soon after a signal asks the program to stop.
#include "Result.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// The most each kind of file may hold. Every real file is far smaller:
// a configuration document or ParGen.xml of two full device lists is a few
// kilobytes, a targets file of 100,000 devices a few megabytes. ParGen.xml
// goes through a streaming reader that keeps a few levels only, so it may
// be larger than a JSON document, which is held whole while it is parsed.
inline constexpr qint64 Config_Document_Limit = 1024 * 1024;
inline constexpr qint64 Par_Gen_File_Limit = 16 * 1024 * 1024;
inline constexpr qint64 Targets_File_Limit = 32 * 1024 * 1024;

struct Read_Bounds
{
    qint64 Max_Bytes = 0;
    // What the file is, for the refusal ("a configuration document").
    QString What;
    // Set by a signal handler: the read gives up within a tenth of a
    // second once it holds a signal. Null: no stop is asked.
    const std::atomic<int>* Stop = nullptr;
};

// The whole file, or a failure "<path>: <reason>": it cannot be opened or
// read, it holds more than bounds.Max_Bytes (refused before reading when
// its size is known), or a stop was asked while it was read.
Result<QByteArray> Read_File_Bounded(const QString& path, const Read_Bounds& bounds);

// The program's stop flag, for every read whose bounds name none: a
// program sets it once at its start, so that reads deep inside a layer
// (ParGen.xml behind a command) end on a signal too.
void Stop_Reads_On(const std::atomic<int>* stop);

// "1 MiB (1048576 bytes)": a limit as --help and the refusals name it.
QString Limit_Text(qint64 bytes);
