#pragma once
// Which programs hold a device, so that a port in use can be reported with
// the program to close.
#include <QString>
#include <QStringList>

// "name (pid N)" for every process that holds an advisory lock on
// `device_path` (a symbolic link is followed), as the kernel's lock table
// shows it; where no lock is found, every process of which /proc shows an
// open descriptor on the device. Sorted by pid; the calling process is left
// out. Processes of other users are visible only to root, so the list may
// be short of the truth.
QStringList Port_Holders(const QString& device_path);
