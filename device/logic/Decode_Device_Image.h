#pragma once
// Turns device image files back into the communication parameters that
// build them: the inverse of the image builder. A decoded configuration is
// checked by building it again; whatever does not come back byte for byte
// is reported.
#include "Image_Of_Values.h"
#include "Par_Gen_Values.h"
#include "Result.h"
#include <QStringList>

struct Decoded_Configuration
{
    Par_Gen_Values Values;
    // The image is that of a configuration without ParGen.xml (a 12-byte
    // bank.bin): the inverse is a folder without that file.
    bool Without_Par_Gen = false;
    // "Name = value" of every parameter the image does not hold; each has
    // the value of a new configuration (or, for the device type, the
    // variant that takes such an image).
    QStringList Not_Held;
    // What the decoded configuration does not give back exactly.
    QStringList Warnings;
};

// The length of the parameter table at the start of a configuration
// section read from a device (the section holds more bytes after it).
Result<int> Bank_Table_Length(const QByteArray& section);

// Decodes bank.bin alone (the serial variant's configuration), bankK1.bin
// with or without bankK2.bin (the Ethernet variants'), or all three.
// Fails when no file is given or a file is not an image of its kind.
Result<Decoded_Configuration> Decode_Device_Image(const Image_Bytes& image);
