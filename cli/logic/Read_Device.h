#pragma once
// Reading one device without writing anything: what `plexor read` turns
// into a configuration folder and `plexor diff` compares.
#include "Cli_Context.h"
#include "Image_Of_Values.h"
#include "Update_Target.h"

// What a read of the configuration takes from a device of the kind: as
// many bytes as the largest configuration of its channel.
Device_Content Configuration_Shape(Target_Kind kind);

// Reads, in one session, what the device holds where its configuration
// goes (as many bytes as the largest configuration of its channel takes)
// and, with firmware_size > 0, that many bytes where its firmware goes
// (with the Ethernet device's code checksum). A stop request ends the read.
Device_Outcome Read_Device(const Update_Target& target, const Cli_Context& context, int firmware_size,
                           Device_Content& held);

// The image files within what was read: the Ethernet record and ID tables
// as they are, the parameter table at the start of a serial configuration
// section. Fails when the section holds no parameter table.
Result<Image_Bytes> Configuration_Image(const Update_Target& target, const Device_Content& held);
