#pragma once
// The image build of a configuration folder as every program runs it (the
// update step, plexor image, plexor-image, the image a plexor update
// builds): ParGen.xml read and the three image files written under the
// folder's lock, so that a change saved at the same moment is either in
// the image or waits for it, never half in.
#include "Device_Image.h"
#include "Folder_Lock.h"
#include <atomic>

// Builds the image of project_dir/ParGen.xml and writes it into
// project_dir/bin (Write_Device_Image: all three files or none). Fails
// with the lock's message when another writer holds the folder past
// lock_wait_ms, or with the build's or the write's message.
Result<Device_Image> Build_And_Write_Project_Image(const QString& project_dir,
                                                   int lock_wait_ms = Folder_Lock_Wait_Ms,
                                                   const std::atomic<int>* stop = nullptr);
