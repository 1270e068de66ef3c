#pragma once
// One writer at a time for a configuration folder: every read-change-write
// of its files (the settings dialog's OK, plexor config set and import,
// the image build of plexor image and of the update step) holds this lock,
// so that two writers take turns instead of one silently undoing the
// other. The lock is a file in the folder, so it also works between two
// stations that share the folder; a lock left by a program that was killed
// on this host is taken over.
#include "Result.h"

#include <QString>

#include <atomic>
#include <memory>

class QLockFile;

// The lock file in a configuration folder.
inline const QString Folder_Lock_Name = QStringLiteral(".plexor-lock");

// How long a writer waits for another before it gives up.
inline constexpr int Folder_Lock_Wait_Ms = 10000;

class Folder_Lock
{
public:
    // Takes the folder's lock, waiting at most wait_ms for its holder.
    // Fails with a message that names the holder (program, pid, host), or
    // at once when `stop` holds a signal.
    static Result<std::shared_ptr<Folder_Lock>> Take(const QString& folder, int wait_ms = Folder_Lock_Wait_Ms,
                                                     const std::atomic<int>* stop = nullptr);
    ~Folder_Lock();
    Folder_Lock(const Folder_Lock&) = delete;
    Folder_Lock& operator=(const Folder_Lock&) = delete;

private:
    explicit Folder_Lock(std::unique_ptr<QLockFile> file);
    std::unique_ptr<QLockFile> File;
};
