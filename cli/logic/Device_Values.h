#pragma once
// A device of a run that has values of its own (a targets file's columns):
// its image is built in memory from its project's values with its own
// over them, checked as the settings dialog checks them before saving.
// The project folder is only read.
#include "Device_Image.h"
#include "Update_Target.h"

struct Device_Values_Image
{
    Device_Image Image;
    bool Ethernet = false; // the effective device type has an Ethernet port
    QStringList Effective; // the device's own values as they are written ("NAME=VALUE")
};

// `project` is the values of the target's project folder (read once for
// all the devices that share it). A refusal names the parameter and its
// value beside the dialog's own message; the caller names the device.
Result<Device_Values_Image> Build_Device_Values_Image(const Update_Target& target,
                                                      const Result<Par_Gen_Values>& project);
